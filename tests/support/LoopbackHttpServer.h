/*
 * Answers HTTP requests on the loopback interface from a table of prepared replies and keeps a
 * record of what was asked. One thread accepts connections and gives each its own worker, which
 * reads a single request, records it, looks up the path, replies and closes. The mutex guards the
 * routes and both records, since the test and the workers use them at the same time. The waiting
 * loops check a shared stop flag and deadline, which lets the destructor join the threads.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// A small HTTP server on 127.0.0.1 for tests: serves fixed replies by path, can fail a path or
// hold it without answering. Every wait is bounded, and it stops by itself after `lifetime`.
class LoopbackHttpServer {
public:
    // Replies are built by position, as in {404, "not found", false}, so the order of these
    // members matters.
    struct Reply {
        int Status = 200;
        std::string Body;
        bool Stall = false;  // accept, read the request, never answer
        int TrickleMs = 0;   // after the headers, one body byte per this many milliseconds
    };

    // If bind or listen fails, no thread starts and Port() stays 0, which a test can check.
    explicit LoopbackHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(60)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel test runs do not collide.
        // getsockname then reads back the chosen one.
        addr.sin_port = 0;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_socket, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Set before the thread starts, because the threads read it without a lock.
        m_deadline = std::chrono::steady_clock::now() + lifetime;
        m_thread = std::thread([this] { Run(); });
    }

    // The order matters: the accepting thread is joined first, so no worker can be added while the
    // workers are being joined. The socket closes last, when nothing polls it any more.
    ~LoopbackHttpServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (auto& t : m_workers)
            if (t.joinable()) t.join();
        if (m_socket >= 0) ::close(m_socket);
    }

    int Port() const { return m_port; }
    // Ends in a slash, while route paths begin with one: Base() + "a.json" asks for the route
    // "/a.json".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    // Replaces an earlier reply for the same path. A worker that has already copied the old one
    // still sends it.
    void Set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(reply);
    }
    void Serve(const std::string& path, std::string body) { Set(path, {200, std::move(body), false}); }
    // The paths asked for, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // The bodies of the requests that sent one (posts), in order, with their header block.
    struct Received {
        // Headers begins with the request line and ends before the blank line.
        std::string Path, Headers, Body;
    };
    std::vector<Received> Posts() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posts;
    }
    // Matches the path exactly, including a query string. A request is recorded before its reply
    // goes out, so a client holding its answer is already counted.
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& r : Requests()) n += r == path;
        return n;
    }

private:
    bool Expired() const { return m_stop || std::chrono::steady_clock::now() > m_deadline; }

    void Run() {
        while (!Expired()) {
            pollfd p{m_socket, POLLIN, 0};
            // The 20 ms limit brings the loop back to Expired(); accept is called only once a
            // connection is waiting.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            // A worker per connection keeps a stalled or trickling reply from holding up other
            // requests.
            m_workers.emplace_back([this, client] { Handle(client); });
        }
    }

    void Handle(int client) {
        std::string request;
        char buf[2048];
        // Stops at the blank line, at 16384 bytes, when the client closes or on expiry. The last
        // read may already hold the start of the body, which stays in `request`.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !Expired()) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // A body announced by Content-Length is read too (bounded like the headers).
        const size_t headEnd = request.find("\r\n\r\n");
        size_t length = 0;
        if (headEnd != std::string::npos) {
            // Only these two spellings are recognised, and a match inside the body is ignored.
            // Without one the length stays 0, meaning no body.
            for (const char* name : {"Content-Length: ", "content-length: "})
                if (size_t at = request.find(name); at != std::string::npos && at < headEnd)
                    length = std::strtoul(request.c_str() + at + std::strlen(name), nullptr, 10);
            // With the blank line at 40 and a length of 5, reading goes on until 40 + 4 + 5 = 49
            // bytes are in. The shift binds before the comparison, so the cap is 1048576 bytes.
            while (request.size() < headEnd + 4 + length && request.size() < 1 << 20 && !Expired()) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
        }
        std::string path;
        size_t sp = request.find(' ');
        // For "GET /a.json HTTP/1.1" the spaces are at 3 and 11, so 7 characters from position 4
        // give "/a.json".
        if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        Reply reply{404, "not found", false};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(path);
            // A request counts as a post by its announced body, not by its method.
            if (length > 0 && headEnd != std::string::npos)
                m_posts.push_back({path, request.substr(0, headEnd), request.substr(headEnd + 4, length)});
            // The reply is copied under the lock, so slow sending does not block the other
            // workers.
            if (auto it = m_routes.find(path); it != m_routes.end()) reply = it->second;
        }
        if (reply.Stall) {
            while (!Expired()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            std::string out = "HTTP/1.1 " + std::to_string(reply.Status) +
                              " X\r\nContent-Length: " + std::to_string(reply.Body.size()) +
                              "\r\nConnection: close\r\n\r\n" + reply.Body;
            size_t sent = 0;
            const size_t head = out.size() - reply.Body.size();
            while (sent < out.size() && !Expired()) {
                size_t chunk = out.size() - sent;
                // Headers go out without delay, then the body byte by byte: with TrickleMs at 50,
                // a 10-byte body takes at least 500 ms.
                if (reply.TrickleMs > 0 && sent >= head) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.TrickleMs));
                    chunk = 1;
                } else if (reply.TrickleMs > 0) {
                    chunk = head - sent;
                }
                // MSG_NOSIGNAL turns a client that hung up into an error return instead of a
                // SIGPIPE that would end the test process. send may take less than offered, hence
                // the running count.
                ssize_t n = ::send(client, out.data() + sent, chunk, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        ::close(client);
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
    std::vector<std::thread> m_workers;  // touched only by the server thread until the join
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_routes;
    std::vector<std::string> m_requests;
    std::vector<Received> m_posts;
};

}  // namespace TestSupport
