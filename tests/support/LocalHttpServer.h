/*
 * The constructor binds and listens, then starts a thread that accepts a connection, answers it
 * and closes it before taking the next. The test's thread fills the path table with set() and
 * reads the request counts with requests(), while the server's thread looks up and counts under
 * the same mutex. Check ok() before building a url(), since a failed setup leaves the port at 0
 * and starts no thread.
 */
#pragma once
// A small web server for tests on 127.0.0.1, on a port the system picks: it answers GET requests
// for the paths it was given, whole, or cut off half-way through the body (the connection drops
// after the headers promised more), and 404 for anything else. One request at a time, on a
// thread of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    struct Route {
        std::vector<std::uint8_t> body;
        bool cutHalfway = false;
    };

    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, so test programs running side by side do not
        // collide.
        a.sin_port = 0;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 8) != 0)
            return;
        // Only getsockname can tell which port was picked. port_ is set before the thread starts
        // and does not change afterwards, so url() reads it without the lock.
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown makes a blocked accept() fail, which ends serve(); without it the join could
    // wait forever for another client.
    ~LocalHttpServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable()) thread_.join();
    }

    bool ok() const { return port_ != 0; }
    std::string url(const std::string& aPath) const {
        return "http://127.0.0.1:" + std::to_string(port_) + aPath;
    }
    // Replaces an earlier answer for the same path; requests accepted from then on get the new
    // body.
    void set(const std::string& aPath, std::vector<std::uint8_t> aBody, bool aCutHalfway = false) {
        std::lock_guard lock(mutex_);
        routes_[aPath] = Route{std::move(aBody), aCutHalfway};
    }
    // Requests for unknown paths count too, and a path never asked for gives 0.
    int requests(const std::string& aPath) {
        std::lock_guard lock(mutex_);
        return counts_[aPath];
    }

private:
    void serve() {
        while (!stop_) {
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            answer(c);
            ::close(c);
        }
    }
    void answer(int aSocket) {
        std::string request;
        char buffer[1024];
        // Headers may arrive in several pieces, so it reads on to the blank line that ends them. A
        // client that leaves earlier gets no answer and is not counted.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(aSocket, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // Takes what stands between the first two spaces: "GET /a HTTP/1.1" has them at 3 and 6,
        // so begin is 4 and the path "/a". A query string would stay part of the path.
        const std::size_t begin = request.find(' ') + 1;
        const std::string path = request.substr(begin, request.find(' ', begin) - begin);
        Route route;
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            ++counts_[path];
            if (auto it = routes_.find(path); it != routes_.end()) {
                // A copy, so the lock is not held while sending and set() may replace the route
                // meanwhile.
                route = it->second;
                found = true;
            }
        }
        if (!found) {
            send(aSocket,
                 "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        send(aSocket,
             "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n");
        // The header has already promised the full size: a cut body of 5 bytes announces 5 and
        // sends 2, then the connection closes.
        const std::size_t n = route.cutHalfway ? route.body.size() / 2 : route.body.size();
        send(aSocket, std::string(route.body.begin(), route.body.begin() + static_cast<long>(n)));
    }
    static void send(int aSocket, const std::string& aBytes) {
        std::size_t at = 0;
        while (at < aBytes.size()) {
            // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // client that hung up into an error return instead of a SIGPIPE that would end the
            // test program.
            const ssize_t n = ::send(aSocket, aBytes.data() + at, aBytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
};
