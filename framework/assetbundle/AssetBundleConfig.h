#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleTypes.h"

namespace Orvane::AssetBundle {

// The persisted record of what content is on the device (preferences key "AssetBundle.Setting").
// A string that the record holds as null is an empty optional.
struct AssetBundleSettingSet {
    std::optional<std::string> AssetBundleVersion;
    std::optional<std::vector<std::string>> AssetBundleVariants;
    std::optional<std::string> ApplicationVersion;
    bool AnyAssetBundleDownloaded = false;

    std::string ToJson() const;
    // False when the text is not a JSON object of this record (the record is left as it was).
    bool FromJson(const std::string& text, std::string* error = nullptr);
};

// The saved content version and the rules for download URLs and folders.
class AssetBundleConfig {
public:
    static constexpr int MIN_DOWNLOAD_REQUEST = 2;
    static constexpr int MAX_DOWNLOAD_REQUEST = 10;
    static constexpr const char* SETTING_KEY = "AssetBundle.Setting";

    // The saved version, when the running application wrote it; otherwise none.
    static std::optional<std::string> SavedAssetVersion();
    static std::vector<std::string> SavedAssetVariants();
    static bool AnyAssetBundleDownloaded();
    static void SaveVersion(const std::string& version, const std::vector<std::string>& variants);
    static void SaveSetting();
    static void ClearVersion();
    static void ClearAssetBundlePreferences();

    static std::string GetAssetBundleUrl(const std::string& server, const std::string& version,
                                         AssetBundleLoadType loadType);
    static std::string GetStreamingURL();
    static std::string GetAssetBundleDownloadPath();

    // The record in memory (read once per run from the preferences).
    static const AssetBundleSettingSet& Setting();

private:
    static void EnsureLoaded();
};

// Platform names, the shipped bundle folder and the fixed load type.
class AssetBundleDef {
public:
    static constexpr const char* CATALOG_FILE_NAME = "catalog.txt";

    // The folder name of the running platform, also the name of its manifest bundle; none for
    // a platform without one.
    static std::optional<std::string> GetPlatformName();
    static std::string PlatformNameOrEmpty() { return GetPlatformName().value_or(""); }
    static std::string GetStreamingAssetBundlesPath();
    static AssetBundleLoadType GetAssetBundleLoadType() { return AssetBundleLoadType::Network; }
    static void SetAssetBundleLoadType(AssetBundleLoadType) {}
};

}  // namespace Orvane::AssetBundle
