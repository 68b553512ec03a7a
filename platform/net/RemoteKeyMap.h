#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"

namespace Platform {

class HttpRequest;

// Remote settings as text by key: strings as they are, numbers and booleans in their JSON text.
using RemoteValues = std::map<std::string, std::string>;

// Reads a key map: one JSON object whose values are strings, numbers or booleans. Other values
// are skipped with a log line; anything but an object fails with the reason in `error`.
bool ParseRemoteValues(const std::string& body, RemoteValues& out, std::string& error);

// Percent-encodes a text for a URL query.
std::string EscapeQueryText(const std::string& text);

// A GET of a key map with an overall deadline: a reply that is slow to start, trickles or never
// comes ends with an error when the deadline passes. Completes on the main thread.
class RemoteKeyMapFetch : public AsyncOperation {
public:
    // An empty address fails on the next frame with the error "no address".
    static std::shared_ptr<RemoteKeyMapFetch> Start(const std::string& url, double timeoutSeconds);

    bool Succeeded() const { return IsDone() && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const RemoteValues& Values() const { return m_values; }

    bool Advance() override;

private:
    RemoteKeyMapFetch() = default;

    std::shared_ptr<HttpRequest> m_request;
    double m_deadline = 0;
    std::string m_error;
    RemoteValues m_values;
};

}  // namespace Platform
