/*
 * Takes the start scene from splash to game. The settings controller and the scene sequence start
 * separately and meet at one flag: the controller checks dependencies, registers defaults,
 * fetches, activates and applies the values, while the sequence waits out the splash and then
 * polls for readiness. A failed step goes through Finish, which applies the values the client then
 * holds and raises the same flag. The app's version against the minimum then decides between the
 * update view and the game scene.
 */
#include "online/remote/StartScene.h"

#include "online/publisher/TrackingAPI.h"
#include "online/remote/BundleVersion.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/net/AppRemoteConfig.h"
#include "platform/serial/Register.h"

namespace Tovasi::Common {

PLATFORM_REGISTER_ASSET(AppUpdateSettings)
PLATFORM_REGISTER_COMPONENT(RemoteSettingsController)
PLATFORM_REGISTER_COMPONENT(UpdateGameView)
PLATFORM_REGISTER_COMPONENT(StartSceneSequence)

namespace {
// Keys named by their role; the others are the client's own option names.
constexpr const char* KEY_ENABLED = "TelemetryEnabled";
constexpr const char* KEY_SITE = "TelemetrySite";
constexpr const char* KEY_FORWARD_LOGS = "ForwardEngineLogs";
}  // namespace

std::string AppUpdateSettings::GetGooglePlayUrl() const {
    return googlePlayBaseUrl + Platform::Application::Identifier();
}
std::string AppUpdateSettings::GetAppStoreUrl() const { return appStoreBaseUrl + appStoreId; }

// Numbers and flags are written as text here, and Apply reads them back through typed getters. A
// key read there needs an entry with the same spelling here to have a default.
std::map<std::string, std::string> RemoteSettingsController::Defaults() {
    return {{KEY_ENABLED, "true"},
            {"ClientToken", ""},
            {"Env", ""},
            {"ServiceName", ""},
            {KEY_SITE, "0"},
            {"BatchSize", "1"},
            {"UploadFrequency", "1"},
            {"BatchProcessingLevel", "1"},
            {"EnableCrashReporting", "true"},
            {KEY_FORWARD_LOGS, "true"},
            {"RemoteLogThreshold", "3"},
            {"EnableRUM", "true"},
            {"EnableAutomaticSceneTracking", "true"},
            {"RUMApplicationId", ""},
            {"SessionSampleRate", "100"},
            {"TraceSampleRate", "100"},
            {"TraceContextInjection", "0"},
            {"SDKVerbosity", "1"},
            {"TelemetrySampleRate", "20"},
            {"MinAppVersion", "1.0"},
            {"CountryCodes", "IN,BR"}};
}

void RemoteSettingsController::Start() {
    Behaviour::Start();
    Run();
}

// The steps are nested callbacks, so each starts only after the one before it has answered. The
// reference is tested on entry to each, because the component may be gone by the time an answer
// arrives.
void RemoteSettingsController::Run() {
    Platform::Ref<RemoteSettingsController> self(this);
    Platform::AppRemoteConfig::CheckDependencies([self](bool available) {
        if (!self) return;
        if (!available) {
            self->Finish("the app platform is not available");
            return;
        }
        Platform::Log::Info("App platform initialised");
        Platform::AppRemoteConfig::SetDefaults(Defaults());
        Platform::AppRemoteConfig::FetchAsync(0, [self](bool completed) {
            if (!self) return;
            if (!completed) {
                Platform::Log::Info("Retrieval hasn't finished.");
                self->Finish("the fetch did not finish");
                return;
            }
            if (Platform::AppRemoteConfig::LastFetchStatus() != Platform::AppRemoteConfig::FetchStatus::Success) {
                self->Finish("the fetch was unsuccessful: " + Platform::AppRemoteConfig::LastFetchError());
                return;
            }
            Platform::AppRemoteConfig::ActivateAsync([self] {
                if (!self) return;
                Platform::Log::Info("Remote data loaded and ready (last fetch time " +
                                    std::to_string(Platform::AppRemoteConfig::LastFetchTime()) + ").");
                // Values are applied before the flag goes up, because the sequence reads the
                // minimum version as soon as it sees the controller ready.
                self->Apply();
                self->_configFlowComplete = true;
            });
        });
    });
}

void RemoteSettingsController::Finish(const std::string& why) {
    // The defaults stay; the start scene goes on.
    Platform::Log::Warning("Remote settings of the start scene: " + why + "; the defaults are used");
    // Applying on failure too fills the options, the minimum version and the country list and
    // writes the cached options file, as after a successful fetch.
    Apply();
    _configFlowComplete = true;
}

void RemoteSettingsController::Apply() {
    using Platform::AppRemoteConfig;
    Options.Enabled = AppRemoteConfig::GetBool(KEY_ENABLED);
    Options.Env = AppRemoteConfig::GetString("Env");
    Options.ServiceName = AppRemoteConfig::GetString("ServiceName");
    // Limits a 64-bit setting to the int range before the cast: 3000000000 becomes 2147483647, and
    // anything below -2147483647 becomes -2147483647.
    auto asInt = [](const char* key) {
        const long long value = AppRemoteConfig::GetLong(key);
        return static_cast<int>(value > 2147483647LL ? 2147483647LL : (value < -2147483647LL ? -2147483647LL : value));
    };
    Options.BatchSize = asInt("BatchSize");
    Options.UploadFrequency = asInt("UploadFrequency");
    Options.BatchProcessingLevel = asInt("BatchProcessingLevel");
    Options.EnableCrashReporting = AppRemoteConfig::GetBool("EnableCrashReporting");
    Options.ForwardEngineLogs = AppRemoteConfig::GetBool(KEY_FORWARD_LOGS);
    Options.RemoteLogThreshold = asInt("RemoteLogThreshold");
    Options.EnableRUM = AppRemoteConfig::GetBool("EnableRUM");
    Options.EnableAutomaticSceneTracking = AppRemoteConfig::GetBool("EnableAutomaticSceneTracking");
    Options.SessionSampleRate = asInt("SessionSampleRate");
    Options.TraceSampleRate = asInt("TraceSampleRate");
    Options.TraceContextInjection = asInt("TraceContextInjection");
    Options.SDKVerbosity = asInt("SDKVerbosity");
    Options.TelemetrySampleRate = static_cast<float>(AppRemoteConfig::GetDouble("TelemetrySampleRate"));

    _minAppVersion = AppRemoteConfig::GetString("MinAppVersion");
    const std::string codes = AppRemoteConfig::GetString("CountryCodes");
    _countryCodes.clear();
    // For "IN,BR" the first pass finds the comma at 2 and stores "IN"; the second starts at 3,
    // finds none, stores "BR" and ends. Blanks are kept, and an empty text gives one empty entry,
    // not an empty list.
    for (size_t start = 0;;) {
        const size_t comma = codes.find(',', start);
        _countryCodes.push_back(codes.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    m_remoteValues["MinAppVersion"] = _minAppVersion;
    m_remoteValues["CountryCodes"] = codes;
    if (Platform::TelemetryClient::WriteCachedOptions(Options))
        Platform::Log::Info("Telemetry options written to " + Platform::TelemetryClient::CachedOptionsPath());
}

// Until Apply has run this compares against the initial "1.0", so ask only once IsReady is true.
bool RemoteSettingsController::AppUpdateRequired() const {
    return IsOlderVersion(Platform::Application::Version(), _minAppVersion);
}

void UpdateGameView::UpdateMyApp() {
    // The asset is loaded on the first press and then kept; while none is found, a later press
    // tries again.
    if (!_appUpdateSettings && !m_settingsPath.empty())
        _appUpdateSettings = Platform::Resources::Load<AppUpdateSettings>(m_settingsPath);
    if (!_appUpdateSettings) {
        Platform::Log::Warning("The update view has no app update settings");
        return;
    }
    Platform::Application::OpenURL(_appUpdateSettings->GetGooglePlayUrl());
}

void StartSceneSequence::Start() {
    Behaviour::Start();
    StartRoutine(Sequence());
}

Platform::Routine StartSceneSequence::Sequence() {
    // The fetch goes on during the splash, so the waits overlap: with both started together, a 3
    // second splash and an answer after 5 seconds end the wait at about 5 seconds, not 8.
    co_await Platform::WaitForSeconds{SplashSeconds};
    Platform::Ref<RemoteSettingsController> controller = Controller;
    // A null controller counts as ready, so a scene without one still goes on.
    const Platform::WaitUntil ready{[controller] { return !controller || controller->IsReady(); }};
    co_await ready;
    if (controller && controller->AppUpdateRequired()) {
        if (UpdateView) UpdateView->SetActive(true);
        co_return;
    }
    // The publisher's analytics hear of the hand-over to the game.
    if (auto* tracking = QZArcadeDemo::Analytics::TrackingAPI::Instance())
        tracking->Track(QZArcadeDemo::Analytics::Actions::GameStarted);
    // A game scene that is already loaded is made active rather than loaded a second time.
    if (auto* loaded = Platform::SceneManager::GetSceneByName(GameSceneName)) {
        Platform::SceneManager::SetActiveScene(loaded);
    } else {
        Platform::SceneManager::LoadSceneAsync(GameSceneName);
    }
}

}  // namespace Tovasi::Common
