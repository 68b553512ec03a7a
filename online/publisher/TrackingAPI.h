#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "online/publisher/TrackingClient.h"
#include "platform/core/Component.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Json.h"
#include "platform/serial/Reflect.h"

namespace QZArcadeDemo::Analytics {

using Json = Platform::Json;

// The publisher's analytics settings ("Settings/TrackingAPIConfig"). The write key is a
// setting of its own; it goes only to the upload address and never into a log line.
class TrackingAPIConfig : public Platform::Asset {
public:
    std::string eventSource;
    std::string writeKey;
    int flushAt = 1;
    int flushInterval = 10;
    std::string endpoint;  // the upload address; empty: the events stay on the device
    template <class V>
    void Reflect(V& v) {
        v("eventSource", eventSource);
        v("writeKey", writeKey);
        v("flushAt", flushAt);
        v("flushInterval", flushInterval);
        v("endpoint", endpoint);
    }
};

// The start scene's configuration ("Settings/DemoAppConfig").
class DemoAppConfig : public Platform::Asset {
public:
    std::shared_ptr<TrackingAPIConfig> trackingApiConfig;
    std::string gameSceneName;
    template <class V>
    void Reflect(V& v) {
        v("trackingApiConfig", trackingApiConfig);
        v("gameSceneName", gameSceneName);
    }
};

enum class Actions {
    ApplicationOpened = 16,
    ApplicationBackgrounded = 17,
    ApplicationClosed = 18,
    ApplicationInstalled = 19,
    ApplicationUpdated = 20,
    GameStarted = 21,
    GameOnboarding = 22,
    GameCompleted = 23,
    InGameReviewClicked = 31,
    InGameReviewViewed = 32,
    InGameReviewSubmitted = 33,
};

enum class MetaDataKeyNames {
    GameName = 0,
    GameId = 1,
    Timestamp = 2,
    UserName = 8,
    PackageName = 24,
    FromBackground = 27,
    Version = 28,
    EventSource = 30,
};

// One event tracked while the device had no network.
struct TrackingOfflineEvent {
    std::string ActionKey;
    Json Properties;
    std::string PropertiesString;
};

// The publisher's analytics wrapper: adds the shared metadata and device context to every
// event, keeps events in an offline queue while there is no network, and reports the
// application's life (opened, backgrounded, closed, installed, updated).
class TrackingAPI : public Platform::Behaviour {
public:
    static constexpr const char* APP_VERSION_KEY = "AppVersion";
    static constexpr const char* OFFLINE_QUEUE_KEY = "OfflineTrackingQueue";
    // The stored queue is read only up to this size.
    static constexpr std::size_t MAX_STORED_QUEUE = std::size_t{1} << 20;

    std::shared_ptr<DemoAppConfig> appConfig;
    bool analyticsEnabled = true;

    static TrackingAPI* Instance();
    static std::string ProductID, ProductName, ProductVersion;

    void Track(Actions action, const Json& properties = Json());
    void Screen(Actions title, const Json& properties = Json());
    void Identify(const std::string& userId, const Json& traits = Json());
    void Group(const std::string& groupId, const Json& traits = Json());
    void TrackDelayed(Actions action, Json properties = Json());
    void IdentifyDelayed(std::string userId, Json traits = Json());
    void SetGlobalMetaData(MetaDataKeyNames key, int value);
    void SetGlobalMetaData(MetaDataKeyNames key, const std::string& value);
    std::string GetEventSource() const;

    void TrackOpened();
    void TrackLostFocus();
    void TrackQuit();
    Platform::Routine CheckForApplicationUpdate();
    void SaveOfflineEvents();
    void ProcessOfflineQueue();
    void ClearOfflineQueue();

    // The call's properties, then the global ones it did not give, then the timestamp.
    Json ApplyGlobalMetaData(const Json& properties) const;
    static const std::string& ActionText(Actions action);
    static const std::string& KeyText(MetaDataKeyNames key);

    Tovasi::Online::TrackingClient* Client() const { return m_client.get(); }
    const std::deque<TrackingOfflineEvent>& OfflineQueue() const { return m_offlineQueue; }
    const Json& GlobalMetaData() const { return m_globalMetaData; }
    static const std::map<std::string, Json>& GlobalContextData() { return GlobalContext(); }
    // The player's account identifier sent as "userName" (empty: none).
    std::string UserName;

    template <class V>
    void Reflect(V& v) {
        v("appConfig", appConfig);
        v("analyticsEnabled", analyticsEnabled);
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void OnFocus(bool hasFocus);
    void LoadOfflineQueue();
    void SetGlobalContextData();
    static std::map<std::string, Json>& GlobalContext();

    std::unique_ptr<Tovasi::Online::TrackingClient> m_client;
    Json m_globalMetaData = Json::object();
    std::deque<TrackingOfflineEvent> m_offlineQueue;
    int m_focusHandle = 0;
    bool m_isInstance = false;
};

// Adds the locale, the time zone and the global context to every event before it waits.
struct ContextPlugin {
    static void Apply(Json& message);
};

}  // namespace QZArcadeDemo::Analytics
