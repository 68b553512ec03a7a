/*
 * Keeps one process-wide set of remote settings and refreshes it on request. FetchConfigs builds
 * the query from the address and the two ids and starts a RemoteKeyMapFetch. Its completion stores
 * and caches the values or falls back to the cache file, then tells the registered handlers.
 * Configure and the id setters affect the next fetch started, not one already running.
 */
#include "platform/net/RemoteSettings.h"

#include <utility>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"

namespace Platform {

namespace {

struct State {
    std::string address;
    double timeoutSeconds = 10;
    std::string userId;
    std::string environmentId;
    // Kept in registration order, which is also the calling order.
    std::vector<std::pair<int, RemoteSettings::FetchCompletedHandler>> handlers;
    int nextId = 1;
    std::shared_ptr<RemoteKeyMapFetch> running;
    RemoteValues values;
};

// The state is allocated once and never deleted, so it outlives static destruction. A reset
// assigns a fresh State in place, which keeps the address valid but drops handlers, values and the
// running fetch pointer.
State& S() {
    static State* state = [] {
        auto* s = new State();
        RegisterReset([s] { *s = State(); });
        return s;
    }();
    return *state;
}

std::string CachePath() { return Application::PersistentDataPath() + "/" + RemoteSettings::CACHE_FILE; }

bool ReadCache(RemoteValues& values) {
    auto text = AtomicFile::Read(CachePath());
    if (!text) return false;
    std::string error;
    if (ParseRemoteValues(*text, values, error)) return true;
    Log::Warning("The cached remote settings are unreadable and are not used: " + error);
    return false;
}

// Each value is written as a JSON string, so ParseRemoteValues reads back the same text: "12"
// stays "12".
void WriteCache(const RemoteValues& values) {
    Json json = Json::object();
    for (const auto& [key, value] : values) json[key] = value;
    std::string error;
    if (!AtomicFile::Write(CachePath(), json.dump(), &error))
        Log::Warning("The remote settings could not be cached: " + error);
}

void Complete(const ConfigResponse& response) {
    // Works on a copy, because a handler may add or remove handlers while this loop runs. The
    // check against the live list skips one removed meanwhile, and one added meanwhile waits for
    // the next fetch.
    auto handlers = S().handlers;
    for (auto& [id, handler] : handlers)
        if (RemoteSettings::HasFetchCompleted(id) && handler) handler(response);
}

}  // namespace

void RemoteSettings::Configure(const std::string& address, double timeoutSeconds) {
    S().address = address;
    // Zero or a negative timeout keeps the previous one, 10 seconds at first.
    if (timeoutSeconds > 0) S().timeoutSeconds = timeoutSeconds;
    Application::SetInternetReachability(address.empty() ? NetworkReachability::NotReachable
                                                         : NetworkReachability::ReachableViaLocalAreaNetwork);
}

const std::string& RemoteSettings::Address() { return S().address; }
void RemoteSettings::SetCustomUserID(const std::string& id) { S().userId = id; }
void RemoteSettings::SetEnvironmentID(const std::string& id) { S().environmentId = id; }

int RemoteSettings::AddFetchCompleted(FetchCompletedHandler handler) {
    // Ids count up from 1 and are not reused until a reset, so an old id cannot remove a newer
    // handler.
    const int id = S().nextId++;
    S().handlers.emplace_back(id, std::move(handler));
    return id;
}

void RemoteSettings::RemoveFetchCompleted(int id) {
    auto& handlers = S().handlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->first == id) {
            handlers.erase(it);
            return;
        }
}

bool RemoteSettings::HasFetchCompleted(int id) {
    for (const auto& entry : S().handlers)
        if (entry.first == id) return true;
    return false;
}

bool RemoteSettings::IsFetching() { return S().running != nullptr; }

void RemoteSettings::FetchConfigs() {
    State& s = S();
    if (s.running) return;
    std::string url;
    if (!s.address.empty()) {
        // An address that already has a query gets "&userId=", a plain one "?userId=". Both ids
        // are escaped, so an "&" inside one cannot start a new parameter.
        const std::string separator = s.address.find('?') == std::string::npos ? "?" : "&";
        url = s.address + separator + "userId=" + EscapeQueryText(s.userId) +
              "&environmentId=" + EscapeQueryText(s.environmentId);
    }
    const bool offline = url.empty();
    auto fetch = RemoteKeyMapFetch::Start(url, s.timeoutSeconds);
    s.running = fetch;
    // The callback captures the fetch itself, which keeps it alive after the state lets go of it
    // below.
    fetch->OnCompleted([fetch, offline](AsyncOperation&) {
        State& state = S();
        // Cleared before the handlers run, so IsFetching answers false to them and a handler can
        // start the next fetch.
        state.running.reset();
        ConfigResponse response;
        if (fetch->Succeeded()) {
            state.values = fetch->Values();
            WriteCache(state.values);
            Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
            response.requestOrigin = ConfigOrigin::Remote;
        } else {
            response.error = fetch->Error();
            // Having no address is an expected state, so it is neither logged nor allowed to
            // change the reachability.
            if (!offline) {
                Log::Warning("Remote settings fetch failed: " + response.error);
                Application::SetInternetReachability(NetworkReachability::NotReachable);
            }
            // What an earlier run cached, else nothing.
            RemoteValues cached;
            // Read into a separate map, so without a readable cache the current values stay and
            // the origin remains Default.
            if (ReadCache(cached)) {
                state.values = std::move(cached);
                response.requestOrigin = ConfigOrigin::Cached;
            }
        }
        Complete(response);
    });
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& fallback) {
    auto found = S().values.find(key);
    return found == S().values.end() ? fallback : found->second;
}

// A reference to the live map: its contents change when a fetch completes, so copy what must last.
const RemoteValues& RemoteSettings::Values() { return S().values; }

}  // namespace Platform
