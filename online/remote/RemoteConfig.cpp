/*
 * Fetches the published version numbers and store address and turns them into a verdict on whether
 * the player may enter, is reminded to update or must update. ConfigureRemoteServices sets the
 * service addresses and has to run before FetchConfigs, which reads one of them. The answer
 * arrives in Apply, which stores the values, sets VerifyResult and then calls the waiting
 * callback. The build environment chooses both the keys that are read and the verdict when no
 * service can be reached.
 */
#include "online/remote/RemoteConfig.h"

#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/net/AppRemoteConfig.h"
#include "platform/serial/Register.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Common {

PLATFORM_REGISTER_COMPONENT(RemoteConfig)
PLATFORM_REGISTER_ASSET(RemoteServiceSetting)

namespace {

BuildEnvironment Environment() {
    auto* debugger = SettingManager::I()->Debugger();
    auto* build = debugger ? debugger->GetBuildSetting() : nullptr;
    // Without a debugger or build setting the game counts as a release build.
    return build ? build->Environment : BuildEnvironment::Release;
}

// Without internet the build decides: test builds ask to retry, the others let the player in.
VerifyResult OfflineResult(BuildEnvironment environment) {
    switch (environment) {
        case BuildEnvironment::Release:
        case BuildEnvironment::Develop:
        case BuildEnvironment::Demo:
        case BuildEnvironment::Strovi:
            return VerifyResult::EnterGame;
        default:
            return VerifyResult::NoNetwork;
    }
}

}  // namespace

void ConfigureRemoteServices() {
    auto setting = Platform::Resources::Load<RemoteServiceSetting>(RemoteServiceSetting::PATH);
    if (!setting) {
        Platform::Log::Info("No remote service setting: the remote settings are offline");
        // An empty address is what FetchConfigs takes as having no service.
        Platform::RemoteSettings::Configure("", 0);
        Platform::AppRemoteConfig::Configure("", 0);
        return;
    }
    Platform::RemoteSettings::Configure(setting->Address, setting->TimeoutSeconds);
    Platform::AppRemoteConfig::Configure(setting->AppConfigAddress, setting->TimeoutSeconds);
}

void RemoteConfig::FetchConfigs(bool isBelvoranVersion, std::function<void()> fetchConfigsEvent) {
    m_isBelvoranVersion = isBelvoranVersion;
    // Offline means no service to ask. A device marked unreachable by an earlier failed fetch is
    // asked again: the no-network retry must reach the service once the network is back.
    if (Platform::RemoteSettings::Address().empty()) {
        // Here the callback runs before FetchConfigs returns, so the caller must be ready for it
        // beforehand.
        VerifyResult = OfflineResult(Environment());
        if (fetchConfigsEvent) fetchConfigsEvent();
        return;
    }
    // One callback is held at a time: a second call before the answer replaces the first.
    FetchConfigsEvent = std::move(fetchConfigsEvent);
    // The handler is added again only if it is no longer registered, so repeated fetches do not
    // make Apply run several times for one answer.
    if (!m_handler || !Platform::RemoteSettings::HasFetchCompleted(m_handler)) {
        Platform::Ref<RemoteConfig> self(this);
        m_handler = Platform::RemoteSettings::AddFetchCompleted([self](const Platform::ConfigResponse& response) {
            if (self) self->Apply(response);
        });
    }
    Platform::RemoteSettings::SetCustomUserID(CustomUserID);
    Platform::RemoteSettings::SetEnvironmentID(EnvironmentID);
    Platform::RemoteSettings::FetchConfigs();
}

std::string RemoteConfig::GetString(const std::string& key) const {
    // A missing key gives an empty text, which BundleVersion reads as 0.0.0 and Result treats as
    // no known version.
    return Platform::RemoteSettings::GetString(key, "");
}

void RemoteConfig::Apply(const Platform::ConfigResponse& response) {
    switch (response.requestOrigin) {
        case Platform::ConfigOrigin::Remote:
            Platform::Log::Info("New settings loaded this session; update values accordingly.");
            // Must come before ReadVersions, which replaces the address for some environments;
            // Test and Demo keep this one.
            StoreUrl = GetString(m_isBelvoranVersion ? "Belvoran_Android_URL_Store" : "Dromsel_Android_URL_Store");
            ReadVersions();
            m_currentVersion = BundleVersion(CurrentVersion);
            m_allowedVersion = BundleVersion(AllowedVersion);
            break;
        case Platform::ConfigOrigin::Cached:
            Platform::Log::Info("No settings loaded this session; using cached values from a previous session.");
            break;
        case Platform::ConfigOrigin::Default:
            Platform::Log::Info("No settings loaded this session; using default values.");
            break;
    }
    if (response.requestOrigin == Platform::ConfigOrigin::Remote) {
        // Stays set, so a later failed fetch without network is judged by the versions already
        // received and not by OfflineResult.
        m_hadRemoteAnswer = true;
        VerifyResult = Result();
    } else if (!m_hadRemoteAnswer &&
               Platform::Application::InternetReachability() == Platform::NetworkReachability::NotReachable) {
        // Never answered and no network: the build decides, as without a service.
        VerifyResult = OfflineResult(Environment());
    } else {
        VerifyResult = Result();
    }
    // The callback is taken out before it is called because it may start another fetch; clearing
    // the field afterwards would wipe the new callback.
    auto pending = std::move(FetchConfigsEvent);
    FetchConfigsEvent = [] {};
    if (pending) pending();
}

void RemoteConfig::ReadVersions() {
    switch (Environment()) {
        case BuildEnvironment::Test:
            CurrentVersion = GetString("Common_Test_CurrentVersion");
            AllowedVersion = GetString("Common_Test_AllowedVersion");
            return;
        case BuildEnvironment::Demo:
            CurrentVersion = GetString("Common_Demo_CurrentVersion");
            AllowedVersion = GetString("Common_Demo_AllowedVersion");
            return;
        case BuildEnvironment::Strovi:
            CurrentVersion = GetString("Strovi_Android_CurrentVersion");
            AllowedVersion = GetString("Strovi_Android_AllowedVersion");
            StoreUrl = GetString("Strovi_Android_URL_Store");
            return;
        // Release and Develop land here, along with environments not named above.
        default: {
            const std::string edition = m_isBelvoranVersion ? "Belvoran_Android_" : "Dromsel_Android_";
            CurrentVersion = GetString(edition + "CurrentVersion");
            AllowedVersion = GetString(edition + "AllowedVersion");
            StoreUrl = GetString(edition + "URL_Store");
            return;
        }
    }
}

Common::VerifyResult RemoteConfig::Result() const {
    const BuildEnvironment environment = Environment();
    // Tests the numeric order of the enum, so an environment placed after Strovi gets Unknown
    // before a version is looked at.
    if (static_cast<int>(environment) > static_cast<int>(BuildEnvironment::Strovi)) return VerifyResult::Unknown;
    if (environment == BuildEnvironment::Develop) return VerifyResult::EnterGame;
    if (m_currentVersion.IsEmpty())
        return environment == BuildEnvironment::Test ? VerifyResult::ExitGame : VerifyResult::EnterGame;
    const BundleVersion app(Platform::Application::Version());
    // With current 1.5.0 and allowed 1.3.0, app 1.5.0 enters, 1.4.2 gets the reminder and 1.2.9
    // must update.
    if (m_currentVersion.Compare(app) != CompareResult::Larger) return VerifyResult::EnterGame;
    if (m_allowedVersion.Compare(app) != CompareResult::Larger) return VerifyResult::ReminderUpdate;
    return VerifyResult::ForcedUpdate;
}

void RemoteConfig::OnDestroy() {
    // Removed here so that the service does not keep a handler for a destroyed component.
    if (m_handler) Platform::RemoteSettings::RemoveFetchCompleted(m_handler);
    m_handler = 0;
    Behaviour::OnDestroy();
}

bool OpenAppStore(const std::string& url) {
    Platform::Log::Info("OpenAppStore: " + url);
    if (url.empty()) return false;
    // Only a secure web page: the address comes from outside the game.
    if (url.rfind("https:", 0) != 0) {
        Platform::Log::Warning("The store address is not an https: address and is not opened: " + url);
        return false;
    }
    Platform::Application::OpenURL(url);
    // True means the address was handed to the platform, not that a page has opened.
    return true;
}

}  // namespace Tovasi::Common
