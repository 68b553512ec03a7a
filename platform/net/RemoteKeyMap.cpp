/*
 * Fetches a flat JSON object over HTTP and turns it into text values by key. Start sets an overall
 * deadline and begins the GET; Advance watches both, then passes the finished body to
 * ParseRemoteValues. The outcome is either filled values or an error text.
 */
#include "platform/net/RemoteKeyMap.h"

#include <chrono>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/serial/Json.h"

namespace Platform {

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

bool ParseRemoteValues(const std::string& body, RemoteValues& out, std::string& error) {
    Json json;
    if (!JsonUtility::TryParse(body, json, &error)) return false;
    if (!json.is_object()) {
        error = "the reply is not a JSON object of keys";
        return false;
    }
    // Cleared only after the body proved to be an object, so a failed parse leaves the caller's
    // values as they were.
    out.clear();
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // The number 12 becomes "12" and the boolean true becomes "true".
            out[key] = value.dump();
        } else {
            Log::Warning("Remote setting " + key + " is neither a text, a number nor a boolean; skipped");
        }
    }
    return true;
}

std::string EscapeQueryText(const std::string& text) {
    std::string out;
    // Unsigned, so bytes of 0x80 and above print as two hex digits: a space gives "%20" and an é
    // in UTF-8 gives "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::shared_ptr<RemoteKeyMapFetch> RemoteKeyMapFetch::Start(const std::string& url, double timeoutSeconds) {
    std::shared_ptr<RemoteKeyMapFetch> fetch(new RemoteKeyMapFetch());
    // The request's own timeout restarts with each byte received; this deadline does not move.
    fetch->m_deadline = Now() + timeoutSeconds;
    if (!url.empty()) fetch->m_request = HttpRequest::Get(url, timeoutSeconds);
    AsyncOperation::Schedule(fetch);
    return fetch;
}

bool RemoteKeyMapFetch::Advance() {
    if (!m_request) {
        m_error = "no address";
        return true;
    }
    // Checked before the deadline, so a reply that is already complete is accepted even if the
    // time has just run out.
    if (!m_request->IsDone()) {
        if (Now() <= m_deadline) return false;
        m_request->Abort();
        m_error = "no reply within the time allowed";
        return true;
    }
    if (!m_request->Error().empty()) {
        m_error = m_request->Error();
        return true;
    }
    std::string error;
    if (!ParseRemoteValues(m_request->Text(), m_values, error)) m_error = "unreadable reply: " + error;
    return true;
}

}  // namespace Platform
