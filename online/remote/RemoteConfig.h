#pragma once

#include <functional>
#include <string>

#include "online/remote/BundleVersion.h"
#include "platform/core/Component.h"
#include "platform/net/RemoteSettings.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Tovasi::Common {

enum class VerifyResult {
    NoNetwork = 0,
    EnterGame = 1,
    ExitGame = 2,
    ForcedUpdate = 3,
    ReminderUpdate = 4,
    Unknown = 99
};
PLATFORM_ENUM(VerifyResult, NoNetwork, EnterGame, ExitGame, ForcedUpdate, ReminderUpdate, Unknown)

// Where the remote services answer ("Settings/RemoteServiceSetting"). No address: the game runs
// offline and the version gate decides by the build alone.
class RemoteServiceSetting : public Platform::Asset {
public:
    static constexpr const char* PATH = "Settings/RemoteServiceSetting";

    std::string Address;           // the remote-settings service
    std::string AppConfigAddress;  // the publisher's app configuration, read by the start scene
    float TimeoutSeconds = 10;

    template <class V>
    void Reflect(V& v) {
        v("Address", Address);
        v("AppConfigAddress", AppConfigAddress);
        v("TimeoutSeconds", TimeoutSeconds);
    }
};

// Points the remote services at the addresses of the setting; a missing setting keeps them offline.
void ConfigureRemoteServices();

// The version gate: asks the remote settings which app versions are accepted and turns the
// answer into a result for the story driver.
class RemoteConfig : public Platform::Behaviour {
public:
    std::string CustomUserID;
    std::string EnvironmentID;
    std::string assignmentId;
    std::string CurrentVersion;
    std::string AllowedVersion;
    std::string StoreUrl;
    BundleVersion m_currentVersion;
    BundleVersion m_allowedVersion;
    std::function<void()> FetchConfigsEvent = [] {};
    bool m_isBelvoranVersion = true;
    Common::VerifyResult VerifyResult = Common::VerifyResult::Unknown;

    struct UserAttributes {};
    struct AppAttributes {};

    // Starts a check; the callback runs once, when the result is set. A second call before the
    // first completes replaces the pending callback.
    void FetchConfigs(bool isBelvoranVersion, std::function<void()> fetchConfigsEvent);
    std::string GetString(const std::string& key) const;

    template <class V>
    void Reflect(V& v) {
        v("CustomUserID", CustomUserID);
        v("EnvironmentID", EnvironmentID);
        v("assignmentId", assignmentId);
    }

protected:
    void OnDestroy() override;

private:
    void Apply(const Platform::ConfigResponse& response);
    void ReadVersions();
    Common::VerifyResult Result() const;

    int m_handler = 0;
    // Whether the service has answered this run; until then a failed fetch without network is
    // judged as offline.
    bool m_hadRemoteAnswer = false;
};

// Opens a store page from the remote settings. Logs "OpenAppStore: " and the address; only an
// "https:" address is opened, anything else is logged and ignored. True when it was opened.
bool OpenAppStore(const std::string& url);

}  // namespace Tovasi::Common
