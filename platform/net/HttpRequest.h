#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace Platform {

// An HTTP GET (or a "file://" read) through libcurl. The transfer advances in the frame loop's
// loading pass, so its completion callbacks run on the main thread. A request ends with the
// body (in memory or in a file) or with an error text; it never blocks a frame. The timeout
// counts from the last byte received: a slow transfer goes on, a stalled one fails.
class HttpRequest : public AsyncOperation {
public:
    static constexpr double DefaultTimeoutSeconds = 30.0;

    ~HttpRequest() override;

    // Starts a GET of `url` whose body is kept in memory.
    static std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = DefaultTimeoutSeconds);
    // Starts a GET of `url` whose body is written to `filePath` (its folder must exist). A
    // failed or aborted transfer leaves no file behind.
    static std::shared_ptr<HttpRequest> Download(const std::string& url, const std::string& filePath,
                                                 double timeoutSeconds = DefaultTimeoutSeconds);

    // Starts a POST of `body` to `url` (web addresses only, no redirects followed) with the
    // extra header lines given ("Content-Type: application/json"); `userPassword` ("user:pass")
    // is sent as basic authentication when not empty.
    static std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, std::vector<std::string> headers,
                                             std::string userPassword = "",
                                             double timeoutSeconds = DefaultTimeoutSeconds);

    const std::string& Url() const { return m_url; }
    // Empty while running and after success; the reason after a failure.
    const std::string& Error() const { return m_error; }
    long StatusCode() const { return m_status; }
    const std::string& Text() const { return m_body; }
    const std::string& FilePath() const { return m_filePath; }
    // Received bytes over the announced length (0 to 1; 0 while the length is unknown).
    float DownloadProgress() const;
    uint64_t ReceivedBytes() const { return m_received; }

    // Stops the transfer; the request completes at once with the error "aborted".
    void Abort();

    bool Advance() override;

private:
    HttpRequest() = default;
    bool Begin(double timeoutSeconds);
    void End(std::string error);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);

    struct Curl;
    std::unique_ptr<Curl> m_curl;
    std::string m_url;
    std::string m_filePath;
    std::string m_error;
    std::string m_body;
    bool m_post = false;
    std::string m_postBody;
    std::vector<std::string> m_headers;
    std::string m_userPassword;
    long m_status = 0;
    uint64_t m_received = 0;
    bool m_ended = false;
    double m_timeoutSeconds = DefaultTimeoutSeconds;
    uint64_t m_lastReceived = 0;
    double m_lastProgressTime = 0;
};

}  // namespace Platform
