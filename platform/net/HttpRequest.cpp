/*
 * Runs libcurl transfers without blocking, a step per frame. Get, Download and Post fill in a
 * request and call Begin, which sets up the handles and moves the first bytes; a request that
 * started is scheduled, and one that could not start is finished on the spot with its error.
 * Advance then drives the transfer until it completes, fails or stalls, while OnWrite collects the
 * body in memory or in a file. Each ending goes through End, which settles the error text, closes
 * the file and releases the handles once.
 */
#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace Platform {

// Owns the libcurl handles of one request. The destructor covers a request dropped before End ran;
// End nulls what it has released, so nothing is freed twice. The header list is left by End and
// freed here.
struct HttpRequest::Curl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    curl_slist* headers = nullptr;
    ~Curl() {
        if (file) std::fclose(file);
        if (headers) curl_slist_free_all(headers);
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void GlobalInit() {
    // curl_global_init must come before the other libcurl calls; the once flag lets each request
    // ask for it while it runs a single time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpRequest::~HttpRequest() {
    // A file still open means End never ran, so what is on disk is partial. A finished download
    // has a null file pointer here and stays on disk.
    bool removeFile = m_curl && m_curl->file;
    // Closes the file before it is removed, since some systems refuse to delete an open file.
    m_curl.reset();
    if (removeFile) {
        std::error_code ec;
        std::filesystem::remove(m_filePath, ec);
    }
}

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, double timeoutSeconds) {
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<HttpRequest> req(new HttpRequest());
    req->m_url = url;
    if (req->Begin(timeoutSeconds))
        AsyncOperation::Schedule(req);
    else
        req->Finish();
    return req;
}

std::shared_ptr<HttpRequest> HttpRequest::Download(const std::string& url, const std::string& filePath,
                                                   double timeoutSeconds) {
    std::shared_ptr<HttpRequest> req(new HttpRequest());
    req->m_url = url;
    // A non-empty path is what makes Begin open a file; with an empty one the body would be kept
    // in memory.
    req->m_filePath = filePath;
    if (req->Begin(timeoutSeconds))
        AsyncOperation::Schedule(req);
    else
        req->Finish();
    return req;
}

std::shared_ptr<HttpRequest> HttpRequest::Post(const std::string& url, std::string body,
                                               std::vector<std::string> headers, std::string userPassword,
                                               double timeoutSeconds) {
    std::shared_ptr<HttpRequest> req(new HttpRequest());
    req->m_url = url;
    req->m_post = true;
    req->m_postBody = std::move(body);
    req->m_headers = std::move(headers);
    req->m_userPassword = std::move(userPassword);
    if (req->Begin(timeoutSeconds))
        AsyncOperation::Schedule(req);
    else
        req->Finish();
    return req;
}

bool HttpRequest::Begin(double timeoutSeconds) {
    GlobalInit();
    m_curl = std::make_unique<Curl>();
    if (!m_filePath.empty()) {
        // Opening for writing empties a file that already exists at this path, before a byte has
        // arrived.
        m_curl->file = std::fopen(m_filePath.c_str(), "wb");
        if (!m_curl->file) {
            End("cannot write " + m_filePath);
            return false;
        }
    }
    m_curl->multi = curl_multi_init();
    m_curl->easy = curl_easy_init();
    if (!m_curl->multi || !m_curl->easy) {
        End("cannot start a transfer");
        return false;
    }
    CURL* e = m_curl->easy;
    curl_easy_setopt(e, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::OnWrite);
    // libcurl keeps this raw pointer and hands it to OnWrite, so the request must stay at its
    // address while the transfer runs.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // Stops libcurl from using signals, which act on the whole process, for its timeouts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Only web and local files: a catalogue cannot send the transfer to another scheme.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Leaves out "file", so a web reply cannot redirect the transfer to a local file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0));
    if (m_post) {
        // What is posted (and its credentials) goes to the address given and nowhere else.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so it points into m_postBody, which must stay unchanged
        // until the transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_postBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_postBody.size()));
        for (const auto& h : m_headers) m_curl->headers = curl_slist_append(m_curl->headers, h.c_str());
        if (m_curl->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_curl->headers);
        if (!m_userPassword.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(e, CURLOPT_USERPWD, m_userPassword.c_str());
        }
    }
    m_timeoutSeconds = timeoutSeconds;
    // The stall clock starts here, so a server that never sends a first byte also times out.
    m_lastProgressTime = Now();
    curl_multi_add_handle(m_curl->multi, e);
    // The first bytes move at once; the rest in the frame loop.
    int running = 0;
    // A short transfer may already finish in this call; its result stays queued in the multi
    // handle until Advance reads it.
    curl_multi_perform(m_curl->multi, &running);
    return true;
}

size_t HttpRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* req = static_cast<HttpRequest*>(self);
    size_t n = size * count;
    req->m_received += n;
    // A short write returns less than n, which libcurl treats as a write error and ends the
    // transfer with.
    if (req->m_curl->file) return std::fwrite(data, 1, n, req->m_curl->file);
    req->m_body.append(data, n);
    return n;
}

float HttpRequest::DownloadProgress() const {
    // The handles are gone after End, so the answer comes from the error text: 1 for success, 0
    // for failure. While running, 250 of 1000 announced bytes give 0.25.
    if (m_ended) return m_error.empty() ? 1.0f : 0.0f;
    if (!m_curl || !m_curl->easy) return 0.0f;
    curl_off_t total = 0;
    curl_easy_getinfo(m_curl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total <= 0) return 0.0f;
    float p = static_cast<float>(static_cast<double>(m_received) / static_cast<double>(total));
    return p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
}

void HttpRequest::Abort() {
    if (m_ended) return;
    // End must come first, so that completion callbacks run by Finish already see the error.
    End("aborted");
    Finish();
}

void HttpRequest::End(std::string error) {
    // The first outcome wins; a later call cannot replace its error.
    if (m_ended) return;
    m_ended = true;
    m_error = std::move(error);
    if (m_curl && m_curl->file) {
        std::fclose(m_curl->file);
        m_curl->file = nullptr;
        if (!m_error.empty()) {
            std::error_code ec;
            std::filesystem::remove(m_filePath, ec);
        }
    }
    if (m_curl) {
        // libcurl wants the easy handle taken out of the multi handle before either is cleaned up.
        if (m_curl->multi && m_curl->easy) curl_multi_remove_handle(m_curl->multi, m_curl->easy);
        if (m_curl->easy) curl_easy_cleanup(m_curl->easy);
        if (m_curl->multi) curl_multi_cleanup(m_curl->multi);
        m_curl->easy = nullptr;
        m_curl->multi = nullptr;
    }
    SetProgress(1.0f);
}

bool HttpRequest::Advance() {
    // Covers a request that was aborted but is still advanced once more; its handles are null by
    // now.
    if (m_ended) return true;
    int running = 0;
    if (curl_multi_perform(m_curl->multi, &running) != CURLM_OK) {
        End("transfer failed");
        return true;
    }
    SetProgress(DownloadProgress());
    if (running > 0) {
        const double now = Now();
        if (m_received != m_lastReceived) {
            m_lastReceived = m_received;
            m_lastProgressTime = now;
        } else if (now - m_lastProgressTime > m_timeoutSeconds) {
            End("timed out after " + std::to_string(m_timeoutSeconds) + " s without data");
            return true;
        }
        return false;
    }
    int left = 0;
    // Stays as the result if libcurl reports no finished transfer.
    std::string error = "transfer failed";
    while (CURLMsg* msg = curl_multi_info_read(m_curl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->data.result == CURLE_OK) {
            // An error page such as a 404 still counts as a completed transfer for libcurl, so the
            // status decides: 404 becomes "HTTP/1.1 404", and End then deletes a downloaded file.
            curl_easy_getinfo(m_curl->easy, CURLINFO_RESPONSE_CODE, &m_status);
            // A local file has no status; a web reply below 400 is a success.
            error = (m_status == 0 || m_status < 400) ? std::string() : "HTTP/1.1 " + std::to_string(m_status);
        } else {
            error = curl_easy_strerror(msg->data.result);
        }
    }
    // Buffered bytes may fail to reach the disk only now, for example when it is full. Flushing
    // before End turns that into an error while it can still be reported.
    if (m_curl->file && error.empty() && std::fflush(m_curl->file) != 0) error = "cannot write " + m_filePath;
    End(error);
    return true;
}

}  // namespace Platform
