#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

enum class RuntimePlatform { LinuxPlayer = 0, Android = 1, IPhonePlayer = 2, Editor = 3 };

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// Application and device information. Settable, so tests and the player can describe the
// device they pretend to be.
struct Application {
    static RuntimePlatform GetPlatform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsEditor();
    // The build's platform name as folders and manifests are named after it: "StandaloneLinux"
    // for this desktop build, "Android", "iOS"; none in the editor.
    static std::optional<std::string> PlatformName();
    static bool IsPlaying();

    static const std::string& Version();
    static void SetVersion(std::string version);
    static const std::string& Identifier();
    static void SetIdentifier(std::string id);

    // The writable data folder of the run (save file, preferences, painted pictures).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The shipped files (the content folder's "StreamingAssets").
    static std::string StreamingAssetsPath();
    static const std::string& TemporaryCachePath();

    // A language name as the engine reports it ("English", "ChineseTraditional", ...).
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string language);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability r);

    // Quit requests and opened addresses are recorded, not carried out.
    static void Quit();
    static bool QuitRequested();
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    static void ResetState();
};

}  // namespace Platform
