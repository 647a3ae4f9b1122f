// A small HTTP server on 127.0.0.1 for the screens' edge cases, answering by path: it
// runs on its own thread, serves any number of keep-alive connections at once (the
// browser holds four), counts the requests of each path and answers each with what
// the test's function returns for it. An answer may also be withheld (the connection
// held without a word) to stand for a slow service, until the test lets it go: then
// the function is asked again for every withheld request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct RouteAnswer {
    int status = 200;
    std::string body;
    bool withhold = false;  // never answer this request
};

class RouteServer {
public:
    using Handler = std::function<RouteAnswer(const std::string& path)>;

    explicit RouteServer(Handler handler) : handler_(std::move(handler)) {
        listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        const int one = 1;
        setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_fd_, 16) != 0 ||
            getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~RouteServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        for (const Connection& c : connections_) close(c.fd);
        if (listen_fd_ >= 0) close(listen_fd_);
    }
    RouteServer(const RouteServer&) = delete;
    RouteServer& operator=(const RouteServer&) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    // Asks the function again for the withheld requests (it should answer them now).
    void release_withheld() { release_ = true; }

    // Requests seen so far whose path starts with `prefix`.
    int count(const std::string& prefix) {
        std::lock_guard<std::mutex> hold(lock_);
        int n = 0;
        for (const std::string& p : paths_) n += p.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    struct Connection {
        int fd;
        std::string in;
    };

    void run() {
        while (!stopping_) {
            std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
            for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
            if (release_.exchange(false)) answer_withheld();
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept(listen_fd_, nullptr, nullptr);
                if (fd >= 0) connections_.push_back({fd, ""});
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                Connection& c = connections_[i - 1];
                char buf[4096];
                const ssize_t n = read(c.fd, buf, sizeof buf);
                if (n <= 0) {
                    close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.in.append(buf, static_cast<size_t>(n));
                serve(c);
            }
            std::erase_if(connections_, [](const Connection& c) { return c.fd < 0; });
        }
    }

    // Answers every complete request in the connection's input.
    void serve(Connection& c) {
        for (;;) {
            const size_t head_end = c.in.find("\n\n");
            const size_t crlf_end = c.in.find("\r\n\r\n");
            size_t end = std::min(head_end == std::string::npos ? std::string::npos : head_end + 2,
                                  crlf_end == std::string::npos ? std::string::npos : crlf_end + 4);
            if (end == std::string::npos) return;
            const std::string head = c.in.substr(0, end);
            size_t body_length = 0;
            const size_t cl = head.find("Content-Length: ");
            if (cl != std::string::npos) body_length = std::stoul(head.substr(cl + 16));
            if (c.in.size() < end + body_length) return;
            c.in.erase(0, end + body_length);
            const size_t space = head.find(' ');
            const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
            {
                std::lock_guard<std::mutex> hold(lock_);
                paths_.push_back(path);
            }
            const RouteAnswer a = handler_(path);
            if (a.withhold) {
                withheld_.push_back({c.fd, path});
                continue;
            }
            if (!send_answer(c.fd, a)) return;
        }
    }

    static bool send_answer(int fd, const RouteAnswer& a) {
        const std::string out = "HTTP/1.1 " + std::to_string(a.status) +
                                " X\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\n\r\n" +
                                a.body;
        return write(fd, out.data(), out.size()) >= 0;
    }

    void answer_withheld() {
        std::vector<std::pair<int, std::string>> waiting;
        waiting.swap(withheld_);
        for (const auto& [fd, path] : waiting) {
            const RouteAnswer a = handler_(path);
            if (a.withhold)
                withheld_.push_back({fd, path});
            else
                send_answer(fd, a);
        }
    }

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> release_{false};
    std::vector<std::pair<int, std::string>> withheld_;  // connection and path
    std::thread thread_;
    std::vector<Connection> connections_;  // the server thread's own
    std::mutex lock_;
    std::vector<std::string> paths_;
};
