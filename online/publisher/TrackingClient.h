#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace Platform {
class HttpRequest;
}

namespace Tovasi::Online {

// How the event-tracking client sends. The write key is a setting; it is sent only as the
// credentials of uploads to an "https:" address (or a loopback "http:" one) and never logged.
struct TrackingClientConfig {
    std::string WriteKey;
    std::string Endpoint;       // where batches are posted; empty: nothing leaves the device
    std::string StorageFolder;  // where unsent events are kept across runs
    int FlushAt = 1;            // events per upload
    int FlushInterval = 10;     // seconds between uploads of what is waiting
    int MaxBatch = 100;         // events in one upload at most
    int MaxQueue = 1000;        // events kept at most (the oldest go first)
    double RetryBaseSeconds = 1;
    double RetryMaxSeconds = 60;
    double TimeoutSeconds = 15;
};

// The game's own event-tracking client: calls become JSON messages that wait in a queue (kept
// in the storage folder, so a run that ends before they are sent sends them next time), go out
// in batches as JSON over HTTP POST when enough are waiting or the interval has passed, and are
// retried with a doubling back-off until the server takes them. One upload runs at a time; the
// frame loop drives it (Tick).
class TrackingClient {
public:
    using Json = Platform::Json;
    // Changes an event before it waits for its upload (context, properties).
    using Plugin = std::function<void(Json& message)>;

    static constexpr const char* QUEUE_FILE = "tracking-events.json";
    static constexpr std::size_t MAX_QUEUE_FILE_BYTES = std::size_t{4} << 20;

    explicit TrackingClient(TrackingClientConfig config);
    ~TrackingClient();
    TrackingClient(const TrackingClient&) = delete;
    TrackingClient& operator=(const TrackingClient&) = delete;

    void Add(Plugin plugin) { m_plugins.push_back(std::move(plugin)); }
    void Track(const std::string& event, const Json& properties);
    void Screen(const std::string& name, const std::string& category, const Json& properties);
    void Identify(const std::string& userId, const Json& traits);
    void Group(const std::string& groupId, const Json& traits);

    // Starts an upload when one is due; called once a frame.
    void Tick();
    // Uploads what is waiting now (unless an upload runs or a retry waits).
    void Flush();

    std::size_t Pending() const { return m_queue.size(); }
    bool Uploading() const { return m_request != nullptr; }
    int Attempts() const { return m_attempts; }
    const TrackingClientConfig& Config() const { return m_config; }
    // JSON text that never fails: text that is not UTF-8 is replaced, not refused.
    static std::string Text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
    // Whether the endpoint may receive the write key.
    static bool IsAllowedEndpoint(const std::string& url);

    // Without an endpoint, what an upload would have sent (the events' type, name and
    // properties, never the device context) goes here instead; the player prints it.
    static std::function<void(const std::string& line)>& Outbox();

private:
    void Enqueue(Json message);
    void Persist();
    void Load();
    void Send();
    void OnSent();
    std::string QueuePath() const;

    TrackingClientConfig m_config;
    std::vector<Plugin> m_plugins;
    std::deque<Json> m_queue;
    std::shared_ptr<Platform::HttpRequest> m_request;
    std::size_t m_inFlight = 0;  // events of the queue's front the upload carries
    double m_lastFlush = 0;
    double m_retryAt = 0;
    int m_attempts = 0;
    bool m_refusedLogged = false;
};

}  // namespace Tovasi::Online
