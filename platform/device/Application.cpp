/*
 * Keeps the settings and requests that describe the running application in one process-wide
 * AppState, which A() creates on first use. Getters and setters work directly on it, while Quit
 * and OpenURL first note the request there and then pass it to the current device services. A
 * reset hook registered at startup rebuilds the state but carries the data path over.
 */
#include "platform/device/Application.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Reset.h"
#include "platform/device/DeviceServices.h"
#include "platform/resources/Resources.h"

namespace Platform {

namespace {

// The first of these that is set and non-empty wins: XDG_DATA_HOME, then HOME, then the temporary
// folder. With only HOME=/home/u the result is /home/u/.local/share/tovasi. The folder is not
// created here.
std::string DefaultDataPath() {
    const char* home = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (home && *home) {
        base = home;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::filesystem::path(h) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return (base / "tovasi").string();
}

struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0.0";
    std::string identifier = "com.orvane.tovasi";
    std::string dataPath = DefaultDataPath();
    std::string tempPath = (std::filesystem::temp_directory_path() / "tovasi-cache").string();
    std::string systemLanguage = "English";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool quit = false;
    std::vector<std::string> urls;
};

AppState& A() {
    static AppState s;
    return s;
}

// Nothing reads this value; its initialiser registers the reset hook during static initialisation.
[[maybe_unused]] const bool s_reset = [] {
    RegisterReset([] { Application::ResetState(); });
    return true;
}();

}  // namespace

RuntimePlatform Application::GetPlatform() { return A().platform; }
void Application::SetPlatform(RuntimePlatform platform) { A().platform = platform; }
std::optional<std::string> Application::PlatformName() {
    switch (A().platform) {
        case RuntimePlatform::LinuxPlayer:
            return "StandaloneLinux";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        // The Editor value ends up here and has no name, so callers must check the result before
        // using it.
        default:
            return std::nullopt;
    }
}
bool Application::IsEditor() { return A().platform == RuntimePlatform::Editor; }
bool Application::IsPlaying() { return true; }
const std::string& Application::Version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }
const std::string& Application::Identifier() { return A().identifier; }
void Application::SetIdentifier(std::string id) { A().identifier = std::move(id); }
const std::string& Application::PersistentDataPath() { return A().dataPath; }
void Application::SetPersistentDataPath(std::string path) { A().dataPath = std::move(path); }
// Joined again on each call, so the result follows the content root of that moment.
std::string Application::StreamingAssetsPath() { return Resources::ContentRoot() + "/StreamingAssets"; }
const std::string& Application::TemporaryCachePath() { return A().tempPath; }
const std::string& Application::SystemLanguage() { return A().systemLanguage; }
void Application::SetSystemLanguage(std::string language) { A().systemLanguage = std::move(language); }
NetworkReachability Application::InternetReachability() { return A().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { A().reachability = r; }
void Application::Quit() {
    // Set before the services are called, so code they run already sees QuitRequested as true.
    A().quit = true;
    DeviceServices::Get().Quit();
}
bool Application::QuitRequested() { return A().quit; }
void Application::OpenURL(const std::string& url) {
    A().urls.push_back(url);
    DeviceServices::Get().OpenURL(url);
}
const std::vector<std::string>& Application::OpenedURLs() { return A().urls; }

// A reset keeps the data folder that the run was pointed at; everything else is fresh.
void Application::ResetState() {
    // Taken out first because the assignment below replaces every field, dataPath included, with
    // its default.
    std::string data = A().dataPath;
    A() = AppState{};
    A().dataPath = std::move(data);
}

}  // namespace Platform
