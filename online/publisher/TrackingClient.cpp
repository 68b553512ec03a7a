/*
 * Turns tracking calls into JSON messages, holds them in a queue mirrored to a file, and posts
 * them in batches taken from the front of that queue. The public calls hand their message to
 * Enqueue, which stamps and stores it and may start an upload. Tick drives the rest: it starts a
 * due upload through Flush or Send and passes a finished one to OnSent. Posted events stay in the
 * queue until OnSent has judged the answer, and m_inFlight tells how many at the front belong to
 * the running upload.
 */
#include "online/publisher/TrackingClient.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/core/Time.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"

namespace Tovasi::Online {

namespace fs = std::filesystem;

namespace {

std::string IsoNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
}

std::string MessageId() {
    static std::mt19937_64 random{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

double Now() { return Platform::Time::UnscaledTime(); }

}  // namespace

std::function<void(const std::string&)>& TrackingClient::Outbox() {
    static std::function<void(const std::string&)> outbox;
    return outbox;
}

// The size test refuses a bare scheme, which is 8 characters long. The local prefixes end in ":"
// or "/", so a longer host name that merely begins with "localhost" does not match.
bool TrackingClient::IsAllowedEndpoint(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    // Plain http only to this device itself (a local test server).
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                              "http://[::1]:", "http://[::1]/"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

TrackingClient::TrackingClient(TrackingClientConfig config) : m_config(std::move(config)) {
    // The limits are raised to 1 before Load, which already trims by MaxQueue. With MaxBatch 0
    // Send would take nothing, and a negative FlushAt would turn into a huge number once cast to
    // size_t.
    if (m_config.FlushAt < 1) m_config.FlushAt = 1;
    if (m_config.MaxBatch < 1) m_config.MaxBatch = 1;
    if (m_config.MaxQueue < 1) m_config.MaxQueue = 1;
    m_lastFlush = Now();
    Load();
}

TrackingClient::~TrackingClient() {
    // Nothing is saved here, because Enqueue, Send and OnSent call Persist as soon as they change
    // the queue.
    if (m_request) m_request->Abort();
}

std::string TrackingClient::QueuePath() const {
    if (m_config.StorageFolder.empty()) return {};
    return (fs::path(m_config.StorageFolder) / QUEUE_FILE).string();
}

void TrackingClient::Load() {
    const std::string path = QueuePath();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return;
    // On failure file_size returns the largest possible value, so a size that cannot be read takes
    // this branch too.
    if (fs::file_size(path, ec) > MAX_QUEUE_FILE_BYTES) {
        Platform::Log::Error("[Tracking] the stored events are too large to read and are dropped: " + path);
        return;
    }
    const auto text = Platform::AtomicFile::Read(path);
    try {
        // A failed read is parsed as empty text, which throws and ends in the handler below.
        // Stored messages went through the plugins before they were saved, so they are queued
        // without running them again.
        const Json stored = Json::parse(text ? *text : std::string());
        for (const Json& message : stored.at("events"))
            if (message.is_object()) m_queue.push_back(message);
    } catch (const std::exception& e) {
        Platform::Log::Error("[Tracking] the stored events could not be read and are dropped: " +
                             std::string(e.what()));
        m_queue.clear();
    }
    while (m_queue.size() > static_cast<size_t>(m_config.MaxQueue)) m_queue.pop_front();
}

void TrackingClient::Persist() {
    const std::string path = QueuePath();
    if (path.empty()) return;
    std::string bytes;
    try {
        Json stored = {{"events", Json::array()}};
        for (const Json& message : m_queue) stored["events"].push_back(message);
        // Unlike Text(), a plain dump throws on text that is not UTF-8.
        bytes = stored.dump();
    } catch (const std::exception& e) {
        // A copy that could not be made whole is not written: the previous one stays.
        Platform::Log::Error("[Tracking] the waiting events could not be stored: " + std::string(e.what()));
        return;
    }
    std::error_code ec;
    fs::create_directories(m_config.StorageFolder, ec);
    std::string error;
    if (!Platform::AtomicFile::Write(path, bytes, &error))
        Platform::Log::Error("[Tracking] the waiting events could not be stored: " + error);
}

void TrackingClient::Enqueue(Json message) {
    message["messageId"] = MessageId();
    message["timestamp"] = IsoNow();
    if (!message.contains("context")) message["context"] = Json::object();
    // Plugins run in the order they were added and find the id, the time and a context already
    // set.
    for (auto& plugin : m_plugins) plugin(message);
    m_queue.push_back(std::move(message));
    while (m_queue.size() > static_cast<size_t>(m_config.MaxQueue)) {
        Platform::Log::Warning("[Tracking] too many events wait; the oldest is dropped");
        m_queue.pop_front();
        // The dropped event is the front one, which a running upload may carry. With 100 in
        // flight, one drop leaves 99, so OnSent erases 99 and not a newer event that was not sent.
        if (m_inFlight > 0) --m_inFlight;
    }
    Persist();
    // Events in flight do not count as waiting: with FlushAt 3, five queued and three in flight
    // leave two, so no flush.
    if (m_queue.size() - m_inFlight >= static_cast<size_t>(m_config.FlushAt)) Flush();
}

void TrackingClient::Track(const std::string& event, const Json& properties) {
    Enqueue(
        {{"type", "track"}, {"event", event}, {"properties", properties.is_object() ? properties : Json::object()}});
}

void TrackingClient::Screen(const std::string& name, const std::string& category, const Json& properties) {
    Enqueue({{"type", "screen"},
             {"name", name},
             {"category", category},
             {"properties", properties.is_object() ? properties : Json::object()}});
}

void TrackingClient::Identify(const std::string& userId, const Json& traits) {
    Enqueue({{"type", "identify"}, {"userId", userId}, {"traits", traits.is_object() ? traits : Json::object()}});
}

void TrackingClient::Group(const std::string& groupId, const Json& traits) {
    Enqueue({{"type", "group"}, {"groupId", groupId}, {"traits", traits.is_object() ? traits : Json::object()}});
}

void TrackingClient::Tick() {
    if (m_request) {
        if (m_request->IsDone()) OnSent();
        return;
    }
    if (m_queue.empty()) return;
    const double now = Now();
    // A retry goes straight to Send, since Flush does nothing while m_attempts is above 0.
    if (m_attempts > 0) {
        if (now >= m_retryAt) Send();
        return;
    }
    if (now - m_lastFlush >= m_config.FlushInterval) Flush();
}

void TrackingClient::Flush() {
    if (m_request || m_attempts > 0) return;
    m_lastFlush = Now();
    if (!m_queue.empty()) Send();
}

void TrackingClient::Send() {
    const std::size_t count = std::min(m_queue.size(), static_cast<size_t>(m_config.MaxBatch));
    if (count == 0) return;
    if (m_config.Endpoint.empty()) {
        // Nowhere to send to: say what would have gone, then let it go.
        for (std::size_t i = 0; i < count; ++i) {
            const Json& m = m_queue[i];
            const std::string name = m.value("event", m.value("name", m.value("userId", m.value("groupId", ""))));
            const Json& body = m.contains("properties") ? m["properties"] : m.value("traits", Json::object());
            if (auto& outbox = Outbox()) outbox(m.value("type", "") + " " + name + " " + Text(body));
        }
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(count));
        Persist();
        return;
    }
    // Checked before the request is built, so the write key is not handed to Post for a refused
    // address. Each later flush comes back here, hence the flag that logs the error once.
    if (!IsAllowedEndpoint(m_config.Endpoint)) {
        if (!m_refusedLogged)
            Platform::Log::Error("[Tracking] the upload address is not https: events are kept, nothing is sent");
        m_refusedLogged = true;
        return;
    }
    Json batch = {{"batch", Json::array()}, {"sentAt", IsoNow()}};
    for (std::size_t i = 0; i < count; ++i) batch["batch"].push_back(m_queue[i]);
    m_inFlight = count;
    m_request =
        Platform::HttpRequest::Post(m_config.Endpoint, Text(batch), {"Content-Type: application/json"},
                                    m_config.WriteKey.empty() ? "" : m_config.WriteKey + ":", m_config.TimeoutSeconds);
}

void TrackingClient::OnSent() {
    auto request = std::move(m_request);
    // m_request must be empty before the Flush further down, which returns at once while an upload
    // is set.
    m_request = nullptr;
    const long status = request->StatusCode();
    const bool sent = request->Error().empty();
    // The server refused the batch itself: sending it again would be refused again.
    const bool rejected = !sent && status >= 400 && status < 500 && status != 408 && status != 429;
    if (sent || rejected) {
        if (rejected)
            Platform::Log::Error("[Tracking] the server refused " + std::to_string(m_inFlight) + " events (HTTP " +
                                 std::to_string(status) + "); they are dropped");
        const std::size_t n = std::min(m_inFlight, m_queue.size());
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(n));
        m_inFlight = 0;
        m_attempts = 0;
        Persist();
        m_lastFlush = Now();
        // Drains a backlog without waiting for the interval: with FlushAt 1 and MaxBatch 100, 250
        // events go as 100, 100 and 50.
        if (m_queue.size() >= static_cast<size_t>(m_config.FlushAt)) Flush();
        return;
    }
    // The events stay at the front, and the retry builds a new batch from there, which newer
    // events may join.
    m_inFlight = 0;
    ++m_attempts;
    // With the default settings the waits are 1, 2, 4, 8, 16 and 32 seconds, then 60, where the
    // cap replaces 64.
    const double wait = std::min(m_config.RetryMaxSeconds, m_config.RetryBaseSeconds * std::pow(2.0, m_attempts - 1));
    m_retryAt = Now() + wait;
    Platform::Log::Warning("[Tracking] upload failed (" + request->Error() + "); retry " + std::to_string(m_attempts) +
                           " in " + std::to_string(wait) + " s");
}

}  // namespace Tovasi::Online
