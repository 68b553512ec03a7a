/*
 * Keeps one small record of the installed content in the preferences and works out the URLs and
 * folders that bundles come from and go to. Calls that touch the record first pass through
 * EnsureLoaded, which reads the stored JSON once into a shared static state. Later calls work on
 * that copy, and SaveSetting writes it back whole after a change. The URL and path functions use
 * none of this state: they depend on their arguments and on what the platform reports.
 */
#include "framework/assetbundle/AssetBundleConfig.h"

#include "framework/io/DirectoryHelper.h"
#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/serial/Json.h"

namespace Orvane::AssetBundle {

namespace {
struct ConfigState {
    bool loaded = false;
    std::string applicationVersion;
    AssetBundleSettingSet setting;
};
// A function-local static is built at its first use, so code that runs during static
// initialisation can reach it in whatever order the initialisers run.
ConfigState& C() {
    static ConfigState s;
    return s;
}
// Runs during static initialisation. A reset puts back a state with loaded false, so the next
// access reads the preferences and the application version again.
[[maybe_unused]] const bool s_reset = [] {
    Platform::RegisterReset([] { C() = ConfigState{}; });
    return true;
}();

// An empty optional becomes JSON null. FromJson skips a value that is not a string, so the field
// comes back empty after a round trip.
Platform::Json OptionalText(const std::optional<std::string>& s) { return s ? Platform::Json(*s) : Platform::Json(); }
}  // namespace

std::string AssetBundleSettingSet::ToJson() const {
    Platform::Json j = Platform::Json::object();
    j["AssetBundleVersion"] = OptionalText(AssetBundleVersion);
    j["AssetBundleVariants"] = AssetBundleVariants ? Platform::Json(*AssetBundleVariants) : Platform::Json();
    j["ApplicationVersion"] = OptionalText(ApplicationVersion);
    j["AnyAssetBundleDownloaded"] = AnyAssetBundleDownloaded;
    return j.dump();
}

// Fills a default record and moves it over this one at the end. A key that is missing or of the
// wrong type therefore ends as its default, not as the value held before.
bool AssetBundleSettingSet::FromJson(const std::string& text, std::string* error) {
    Platform::Json j;
    if (!Platform::JsonUtility::TryParse(text, j, error)) return false;
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    AssetBundleSettingSet out;
    auto text_ = [&](const char* key, std::optional<std::string>& field) {
        if (j.contains(key) && j[key].is_string()) field = j[key].get<std::string>();
    };
    text_("AssetBundleVersion", out.AssetBundleVersion);
    text_("ApplicationVersion", out.ApplicationVersion);
    // Elements that are not strings are dropped: ["hd", 3] is read as ["hd"]. An empty array gives
    // a present but empty list, while null leaves the optional empty.
    if (j.contains("AssetBundleVariants") && j["AssetBundleVariants"].is_array()) {
        std::vector<std::string> variants;
        for (const auto& v : j["AssetBundleVariants"])
            if (v.is_string()) variants.push_back(v.get<std::string>());
        out.AssetBundleVariants = std::move(variants);
    }
    if (j.contains("AnyAssetBundleDownloaded") && j["AnyAssetBundleDownloaded"].is_boolean())
        out.AnyAssetBundleDownloaded = j["AnyAssetBundleDownloaded"].get<bool>();
    *this = std::move(out);
    return true;
}

void AssetBundleConfig::EnsureLoaded() {
    ConfigState& c = C();
    if (c.loaded) return;
    // Set before the read, so a broken record is parsed and logged once and not again at each
    // access.
    c.loaded = true;
    c.applicationVersion = Platform::Application::Version();
    c.setting = AssetBundleSettingSet{};
    std::string stored = Platform::Preferences::GetString(SETTING_KEY, "");
    if (stored.empty()) return;
    std::string error;
    // A broken record counts as none: the device then holds no valid content version.
    if (!c.setting.FromJson(stored, &error))
        Logger::LogError(LogType::AssetBundle,
                         "[AssetBundleConfig] - Invalid AssetBundle setting, using the default: " + error);
}

const AssetBundleSettingSet& AssetBundleConfig::Setting() {
    EnsureLoaded();
    return C().setting;
}

std::optional<std::string> AssetBundleConfig::SavedAssetVersion() {
    EnsureLoaded();
    const auto& s = C().setting;
    // A version saved by application 1.2 counts as none once 1.3 runs, so an application update
    // makes the saved content version void without erasing it.
    if (s.ApplicationVersion && *s.ApplicationVersion == C().applicationVersion) return s.AssetBundleVersion;
    return std::nullopt;
}

std::vector<std::string> AssetBundleConfig::SavedAssetVariants() {
    EnsureLoaded();
    return C().setting.AssetBundleVariants.value_or(std::vector<std::string>{});
}

bool AssetBundleConfig::AnyAssetBundleDownloaded() {
    EnsureLoaded();
    return C().setting.AnyAssetBundleDownloaded;
}

// Stamps the record with the running application's version, which is what lets SavedAssetVersion
// return the content version later.
void AssetBundleConfig::SaveVersion(const std::string& version, const std::vector<std::string>& variants) {
    EnsureLoaded();
    auto& s = C().setting;
    s.AssetBundleVersion = version;
    s.AssetBundleVariants = variants;
    s.ApplicationVersion = C().applicationVersion;
    s.AnyAssetBundleDownloaded = true;
    SaveSetting();
}

void AssetBundleConfig::SaveSetting() {
    // Without this load, a save as the first call of the run would overwrite the stored record
    // with defaults.
    EnsureLoaded();
    Platform::Preferences::SetString(SETTING_KEY, C().setting.ToJson());
}

void AssetBundleConfig::ClearVersion() {
    EnsureLoaded();
    // Only the content version goes. The variants and the downloaded flag stay, so
    // AnyAssetBundleDownloaded keeps its answer.
    C().setting.AssetBundleVersion.reset();
    SaveSetting();
}

void AssetBundleConfig::ClearAssetBundlePreferences() {
    EnsureLoaded();
    Platform::Preferences::DeleteKey(SETTING_KEY);
}

std::string AssetBundleConfig::GetAssetBundleUrl(const std::string& server, const std::string& version,
                                                 AssetBundleLoadType loadType) {
    if (loadType == AssetBundleLoadType::Streaming) return GetStreamingURL();
    if (server.empty() || version.empty()) return {};
    // The server is joined without a separator, so it must end in "/" itself: "S/" with version
    // "12" on Android gives "S/12/Android/".
    return server + version + "/" + AssetBundleDef::PlatformNameOrEmpty() + "/";
}

std::string AssetBundleConfig::GetStreamingURL() {
    std::string path = AssetBundleDef::GetStreamingAssetBundlesPath();
    // A path that already carries a scheme is a URL and must not get a second one.
    if (path.find("://") != std::string::npos) return path;
    return "file://" + path;
}

std::string AssetBundleConfig::GetAssetBundleDownloadPath() {
    // The device's internal files folder on a phone; the run's data folder on a desktop.
    std::string base = Platform::Application::PersistentDataPath();
    if (Platform::Application::GetPlatform() == Platform::RuntimePlatform::Android)
        base = DirectoryHelper::PersistentDataPathInternal().value_or(base);
    return base + "/AssetBundles/";
}

std::optional<std::string> AssetBundleDef::GetPlatformName() {
    switch (Platform::Application::GetPlatform()) {
        case Platform::RuntimePlatform::LinuxPlayer:
            return std::string("StandaloneLinux");
        case Platform::RuntimePlatform::Android:
            return std::string("Android");
        case Platform::RuntimePlatform::IPhonePlayer:
            return std::string("iOS");
        default:
            return std::nullopt;
    }
}

std::string AssetBundleDef::GetStreamingAssetBundlesPath() {
    return Platform::Application::StreamingAssetsPath() + "/AssetBundles/";
}

}  // namespace Orvane::AssetBundle
