/*
 * Collects the publisher's tracking events, adds shared properties and passes them to a
 * TrackingClient. Awake claims the single instance and reloads events kept from an offline run;
 * Start creates the client, fills the shared data and only then reports the first focus. Track
 * sends when the network is reachable and otherwise queues, and the next reachable Track sends the
 * queue first. Losing focus and quitting write the queue to the preferences as Base64 text. Focus
 * changes also drive the opened, backgrounded, installed and updated events.
 */
#include "online/publisher/TrackingAPI.h"

#include <ctime>

#include "framework/io/Base64.h"
#include "platform/core/Object.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace QZArcadeDemo::Analytics {

namespace {

// Holds the pointer in a slot that is allocated once, so the reset callback can empty it without
// replacing the slot.
TrackingAPI*& TheInstance() {
    static TrackingAPI** instance = [] {
        auto** slot = new TrackingAPI*(nullptr);
        Platform::RegisterReset([slot] { *slot = nullptr; });
        return slot;
    }();
    return *instance;
}

// Writes local time on a 12-hour clock, so 14:05:09 becomes 02:05:09 PM. The text has no zone;
// ContextPlugin sends that separately.
std::string LocalGeneralTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y %I:%M:%S %p", &tm);
    return text;
}

std::string Culture() { return "en-US"; }

std::string TimeZoneName() {
    tzset();
    // The first entry is the abbreviation for standard time, so it stays the same during daylight
    // saving time.
    return tzname[0] ? tzname[0] : "UTC";
}

// At most this much of a stored text goes into a log line.
std::string Clip(const std::string& text) { return text.size() > 200 ? text.substr(0, 200) + "..." : text; }

}  // namespace

std::string TrackingAPI::ProductID, TrackingAPI::ProductName, TrackingAPI::ProductVersion;

TrackingAPI* TrackingAPI::Instance() { return TheInstance(); }

// Returns a reference to a static text, which callers may keep. An action missing from the table
// gives an empty name, so a new enumerator needs an entry here.
const std::string& TrackingAPI::ActionText(Actions action) {
    static const std::map<Actions, std::string> texts = {
        {Actions::ApplicationOpened, "Application Opened"},
        {Actions::ApplicationBackgrounded, "Application Backgrounded"},
        {Actions::ApplicationClosed, "Application Closed"},
        {Actions::ApplicationInstalled, "Application Installed"},
        {Actions::ApplicationUpdated, "Application Updated"},
        {Actions::GameStarted, "Game Started"},
        {Actions::GameOnboarding, "Game Onboarding"},
        {Actions::GameCompleted, "Game Completed"},
        {Actions::InGameReviewClicked, "InGame Review Clicked"},
        {Actions::InGameReviewViewed, "InGame Review Viewed"},
        {Actions::InGameReviewSubmitted, "InGame Review Submitted"},
    };
    static const std::string none;
    auto it = texts.find(action);
    return it == texts.end() ? none : it->second;
}

const std::string& TrackingAPI::KeyText(MetaDataKeyNames key) {
    static const std::map<MetaDataKeyNames, std::string> texts = {
        {MetaDataKeyNames::GameName, "gameName"},       {MetaDataKeyNames::GameId, "gameId"},
        {MetaDataKeyNames::Timestamp, "timestamp"},     {MetaDataKeyNames::UserName, "userName"},
        {MetaDataKeyNames::PackageName, "packageName"}, {MetaDataKeyNames::FromBackground, "fromBackground"},
        {MetaDataKeyNames::Version, "version"},         {MetaDataKeyNames::EventSource, "eventSource"},
    };
    static const std::string none;
    auto it = texts.find(key);
    return it == texts.end() ? none : it->second;
}

std::map<std::string, Json>& TrackingAPI::GlobalContext() {
    static std::map<std::string, Json> context;
    return context;
}

void TrackingAPI::Awake() {
    Behaviour::Awake();
    // A second instance, for example from a scene loaded again, destroys its own object and leaves
    // m_isInstance false. Start and OnApplicationQuit check that flag and do nothing for it.
    if (TheInstance() && TheInstance() != this) {
        Platform::Object::Destroy(Owner());
        return;
    }
    TheInstance() = this;
    m_isInstance = true;
    Platform::SceneManager::DontDestroyOnLoad(Owner());
    ProductID = Platform::Application::Identifier();
    ProductName = "Tovasi";
    ProductVersion = Platform::Application::Version();
    m_globalMetaData = Json::object();
    LoadOfflineQueue();
}

// Restores the queue as a whole or not at all. The stored text is Base64 around a JSON object
// whose "events" array holds an action name and a properties text per event; that text is itself
// JSON and is parsed a second time. Any failure along the way ends in the catch block with an
// empty queue.
void TrackingAPI::LoadOfflineQueue() {
    m_offlineQueue.clear();
    const std::string stored = Platform::Preferences::GetString(OFFLINE_QUEUE_KEY, "");
    if (stored.empty()) return;
    try {
        // Measures the encoded text before any decoding work is done. Base64 takes four characters
        // for three bytes, so 300 bytes of JSON count as 400 here.
        if (stored.size() > MAX_STORED_QUEUE) throw std::runtime_error("the stored queue is too large");
        const auto bytes = Orvane::Base64::Decode(stored);
        if (!bytes) throw std::runtime_error("the stored queue is not Base64");
        const Json list = Json::parse(*bytes);
        // Filled separately and moved over only after the last entry has parsed, so a broken entry
        // cannot leave half a list behind.
        std::deque<TrackingOfflineEvent> queue;
        for (const Json& entry : list.at("events")) {
            TrackingOfflineEvent e;
            e.ActionKey = entry.at("ActionKey").get<std::string>();
            e.PropertiesString = entry.at("PropertiesString").get<std::string>();
            e.Properties = Json::parse(e.PropertiesString);
            queue.push_back(std::move(e));
        }
        m_offlineQueue = std::move(queue);
    } catch (const std::exception& e) {
        Platform::Log::Error("[Offline] Couldn't deserialize offline queue: " + Clip(stored));
        Platform::Log::Error(std::string("[Offline] ") + e.what());
        m_offlineQueue.clear();
    }
}

void TrackingAPI::Start() {
    Behaviour::Start();
    if (!m_isInstance) return;
    // Either asset may be missing; the client then runs with its default configuration.
    const TrackingAPIConfig* config = appConfig ? appConfig->trackingApiConfig.get() : nullptr;
    // With analytics off no client exists, and Track, Screen, Identify and Group only write to the
    // log.
    if (analyticsEnabled) {
        Tovasi::Online::TrackingClientConfig c;
        if (config) {
            c.WriteKey = config->writeKey;
            c.Endpoint = config->endpoint;
            c.FlushAt = config->flushAt;
            c.FlushInterval = config->flushInterval;
        }
        c.StorageFolder = Platform::Application::PersistentDataPath();
        m_client = std::make_unique<Tovasi::Online::TrackingClient>(std::move(c));
        // The context must be filled before the plugin is added, because the plugin copies it into
        // each message it is given.
        SetGlobalContextData();
        m_client->Add(&ContextPlugin::Apply);
    }
    // These have to be set before the OnFocus call below, or the first opened event would go out
    // without the game id and event source. A value set earlier under the same key is kept.
    SetGlobalMetaData(MetaDataKeyNames::GameId, ProductID);
    SetGlobalMetaData(MetaDataKeyNames::GameName, ProductName);
    SetGlobalMetaData(MetaDataKeyNames::EventSource, GetEventSource());
    Platform::Ref<TrackingAPI> self(this);
    m_focusHandle = Platform::ApplicationFocus::Add([self](bool hasFocus) {
        if (auto* api = self.Get()) api->OnFocus(hasFocus);
    });
    // The first focus after launch.
    if (Platform::ApplicationFocus::HasFocus()) OnFocus(true);
}

void TrackingAPI::Update() {
    Behaviour::Update();
    if (m_client) m_client->Tick();
}

void TrackingAPI::OnDestroy() {
    if (m_focusHandle) Platform::ApplicationFocus::Remove(m_focusHandle);
    m_focusHandle = 0;
    // A duplicate being destroyed must not clear the slot of the real instance.
    if (m_isInstance && TheInstance() == this) TheInstance() = nullptr;
    Behaviour::OnDestroy();
}

void TrackingAPI::OnApplicationQuit() {
    Behaviour::OnApplicationQuit();
    if (!m_isInstance) return;
    // Tracked before saving, so that a closed event queued offline is part of the stored copy.
    TrackQuit();
    // Quitting without losing the focus first must not lose the events of an offline run.
    SaveOfflineEvents();
    Platform::Preferences::Save();
}

void TrackingAPI::OnFocus(bool hasFocus) {
    if (!hasFocus) {
        // Same order as on quitting: the backgrounded event may land in the queue, which is then
        // stored and written out.
        TrackLostFocus();
        SaveOfflineEvents();
        Platform::Preferences::Save();
        return;
    }
    // The routine waits a frame before it tracks, so an installed or updated event follows the
    // opened event.
    StartRoutine(CheckForApplicationUpdate());
    TrackOpened();
}

// Rebuilds the context from nothing. The values are read once, so the screen size sent later is
// the one found at this call.
void TrackingAPI::SetGlobalContextData() {
    auto& context = GlobalContext();
    context.clear();
    context["app"] = {{"name", ProductName}, {"namespace", ProductID}, {"version", ProductVersion}};
    context["device"] = {{"id", Platform::SystemInfo::DeviceUniqueIdentifier()},
                         {"model", Platform::SystemInfo::DeviceModel()},
                         {"name", Platform::SystemInfo::DeviceName()},
                         {"type", "android"}};
    context["os"] = {{"name", Platform::SystemInfo::OperatingSystem()}};
    context["screen"] = {{"width", Platform::Screen::Width()},
                         {"height", Platform::Screen::Height()},
                         {"density", Platform::Screen::Dpi()}};
}

// Creates the context if the message has none and replaces it if it is not an object. Sections
// from the global context overwrite those of the same name, while other sections stay.
void ContextPlugin::Apply(Json& message) {
    Json& context = message["context"];
    if (!context.is_object()) context = Json::object();
    context["locale"] = Culture();
    context["timezone"] = TimeZoneName();
    for (const auto& [name, value] : TrackingAPI::GlobalContextData()) context[name] = value;
}

// Merges in rising order of strength: shared values fill only the keys the caller left out, and
// the timestamp replaces whatever was there. TrackOpened passes its own gameName, for example, so
// the shared one is not used. Properties that are not an object are ignored.
Json TrackingAPI::ApplyGlobalMetaData(const Json& properties) const {
    Json merged = Json::object();
    if (properties.is_object())
        for (auto it = properties.begin(); it != properties.end(); ++it) merged[it.key()] = it.value();
    for (auto it = m_globalMetaData.begin(); it != m_globalMetaData.end(); ++it)
        if (!merged.contains(it.key())) merged[it.key()] = it.value();
    merged["timestamp"] = LocalGeneralTime();
    return merged;
}

// Overwrites an existing value, whereas the text overload below keeps the first one.
void TrackingAPI::SetGlobalMetaData(MetaDataKeyNames key, int value) { m_globalMetaData[KeyText(key)] = value; }

void TrackingAPI::SetGlobalMetaData(MetaDataKeyNames key, const std::string& value) {
    if (!m_globalMetaData.contains(KeyText(key))) m_globalMetaData[KeyText(key)] = value;
}

// Gives an empty text when no configuration is set.
std::string TrackingAPI::GetEventSource() const {
    const TrackingAPIConfig* config = appConfig ? appConfig->trackingApiConfig.get() : nullptr;
    return config ? config->eventSource : "";
}

void TrackingAPI::Track(Actions action, const Json& properties) {
    // Merged before the network check, so a queued event keeps the time at which it happened, not
    // the time at which it is sent.
    const Json merged = ApplyGlobalMetaData(properties);
    const std::string& name = ActionText(action);
    if (!m_client) {
        Platform::Log::Info("[Tracking] analytics are disabled: " + name + " " +
                            Tovasi::Online::TrackingClient::Text(merged));
        return;
    }
    if (Platform::Application::InternetReachability() != Platform::NetworkReachability::NotReachable) {
        // Older events go out first, which keeps the order in which they were tracked.
        if (!m_offlineQueue.empty()) ProcessOfflineQueue();
        m_client->Track(name, merged);
        return;
    }
    // Keeps the properties both as JSON for sending and as text for storing. The entry lives only
    // in memory until SaveOfflineEvents runs.
    m_offlineQueue.push_back({name, merged, Tovasi::Online::TrackingClient::Text(merged)});
}

void TrackingAPI::Screen(Actions title, const Json& properties) {
    const Json merged = ApplyGlobalMetaData(properties);
    if (!m_client) {
        Platform::Log::Info("[Tracking] analytics are disabled: screen " + ActionText(title));
        return;
    }
    // Unlike Track, this does not check the network or use the offline queue; Identify and Group
    // behave the same.
    m_client->Screen(ActionText(title), "", merged);
    Platform::Log::Info("[Tracking] screen " + ActionText(title) + " " + Tovasi::Online::TrackingClient::Text(merged));
}

void TrackingAPI::Identify(const std::string& userId, const Json& traits) {
    const Json merged = ApplyGlobalMetaData(traits);
    if (!m_client) {
        Platform::Log::Info("[Tracking] analytics are disabled: identify");
        return;
    }
    m_client->Identify(userId, merged);
}

void TrackingAPI::Group(const std::string& groupId, const Json& traits) {
    const Json merged = ApplyGlobalMetaData(traits);
    if (!m_client) {
        Platform::Log::Info("[Tracking] analytics are disabled: group");
        return;
    }
    m_client->Group(groupId, merged);
}

void TrackingAPI::TrackDelayed(Actions action, Json properties) {
    // The lambda captures nothing and gets its data as parameters, because the coroutine keeps its
    // own copies of parameters, while captures would vanish with the temporary lambda. The
    // timestamp is added by Track, so it is that of the later frame.
    StartRoutine([](TrackingAPI* self, Actions a, Json p) -> Platform::Routine {
        co_await Platform::WaitFrames{1};
        self->Track(a, p);
    }(this, action, std::move(properties)));
}

void TrackingAPI::IdentifyDelayed(std::string userId, Json traits) {
    // Passes its data as parameters for the same reason as TrackDelayed.
    StartRoutine([](TrackingAPI* self, std::string id, Json t) -> Platform::Routine {
        co_await Platform::WaitFrames{1};
        self->Identify(id, t);
    }(this, std::move(userId), std::move(traits)));
}

void TrackingAPI::TrackOpened() {
    Track(Actions::ApplicationOpened, Json{{"fromBackground", true},
                                           {"version", Platform::Application::Version()},
                                           {"userName", UserName},
                                           {"gameName", ProductName}});
}

void TrackingAPI::TrackLostFocus() {
    Track(Actions::ApplicationBackgrounded, Json{{"userName", UserName}, {"gameName", ProductName}});
}

void TrackingAPI::TrackQuit() {
    if (TheInstance()) Track(Actions::ApplicationClosed, Json{{"userName", UserName}, {"gameName", ProductName}});
}

// Compares the stored version with the running one: no stored key means installed, a different
// text means updated, and an equal text reports nothing.
Platform::Routine TrackingAPI::CheckForApplicationUpdate() {
    const std::string version = Platform::Application::Version();
    if (!Platform::Preferences::HasKey(APP_VERSION_KEY)) {
        co_await Platform::WaitFrames{1};
        Track(Actions::ApplicationInstalled,
              Json{{"version", version}, {"userName", UserName}, {"gameName", ProductName}});
    } else if (Platform::Preferences::GetString(APP_VERSION_KEY) != version) {
        co_await Platform::WaitFrames{1};
        Track(Actions::ApplicationUpdated, Json{{"userName", UserName}, {"gameName", ProductName}});
    }
    // Written after the event has been tracked, so the next focus finds equal versions and does
    // not report again.
    Platform::Preferences::SetString(APP_VERSION_KEY, version);
}

void TrackingAPI::SaveOfflineEvents() {
    // An empty queue leaves the preferences untouched; ProcessOfflineQueue and ClearOfflineQueue
    // delete the stored copy themselves.
    if (m_offlineQueue.empty()) return;
    std::string text;
    try {
        Json list = {{"events", Json::array()}};
        for (const auto& e : m_offlineQueue)
            list["events"].push_back({{"ActionKey", e.ActionKey}, {"PropertiesString", e.PropertiesString}});
        text = Orvane::Base64::Encode(list.dump());
    } catch (const std::exception& e) {
        // Only a whole copy replaces the stored one.
        Platform::Log::Error(std::string("[OFFLINE] ") + e.what());
        return;
    }
    // Only sets the value; the callers follow up with Preferences::Save.
    Platform::Preferences::SetString(OFFLINE_QUEUE_KEY, text);
}

void TrackingAPI::ProcessOfflineQueue() {
    Platform::Log::Info("[OFFLINE] Processing Offline Queue " + std::to_string(m_offlineQueue.size()));
    while (!m_offlineQueue.empty()) {
        // Moved out and removed before sending, so each entry is handed to the client once.
        TrackingOfflineEvent e = std::move(m_offlineQueue.front());
        m_offlineQueue.pop_front();
        Platform::Log::Info("[OFFLINE] " + e.ActionKey + ":" + e.PropertiesString);
        if (m_client) m_client->Track(e.ActionKey, e.Properties);
    }
    // The stored copy has to go as well, or the next run would load and send the same events
    // again.
    Platform::Preferences::DeleteKey(OFFLINE_QUEUE_KEY);
}

// Drops the events in memory and in the preferences together, without sending them.
void TrackingAPI::ClearOfflineQueue() {
    m_offlineQueue.clear();
    Platform::Preferences::DeleteKey(OFFLINE_QUEUE_KEY);
}

}  // namespace QZArcadeDemo::Analytics

PLATFORM_REGISTER_ASSET(QZArcadeDemo::Analytics::TrackingAPIConfig)
PLATFORM_REGISTER_ASSET(QZArcadeDemo::Analytics::DemoAppConfig)
PLATFORM_REGISTER_COMPONENT(QZArcadeDemo::Analytics::TrackingAPI)
