// A raw test client for the service: sends exactly the given bytes to 127.0.0.1 and
// reads the answer (one, or several on one kept connection), with no HTTP library in
// between, so that the tests control every byte of the request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct RawAnswer {
    int status = 0;  // 0 when no status line arrived
    bool complete = false;  // the head and the whole body arrived
    std::string head;
    std::string body;
};

class RawConnection {
public:
    // `source`, when given, is the loopback address the connection comes from (any
    // 127.x.y.z), so that one test can be many clients to the server's per-address limits.
    explicit RawConnection(int port, const char* source = nullptr) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ >= 0 && source) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
                bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                close(fd_);
                fd_ = -1;
            }
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return fd_ >= 0; }

    bool send_bytes(const std::string& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

    // Reads one answer: the head up to the blank line, then Content-Length bytes (or
    // up to the close when there is none). Gives up after `timeout_ms` of silence.
    RawAnswer read_answer(int timeout_ms = 10000) {
        RawAnswer a;
        std::size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill(timeout_ms)) return a;
        a.head = buffer_.substr(0, end + 2);
        buffer_.erase(0, end + 4);
        if (a.head.rfind("HTTP/1.", 0) == 0 && a.head.size() > 12) a.status = std::atoi(a.head.c_str() + 9);
        std::size_t length_at = a.head.find("\r\nContent-Length: ");
        if (length_at == std::string::npos) {
            while (fill(timeout_ms)) {
            }
            a.body.swap(buffer_);
            a.complete = closed_;
            return a;
        }
        std::size_t length = std::strtoul(a.head.c_str() + length_at + 18, nullptr, 10);
        while (buffer_.size() < length)
            if (!fill(timeout_ms)) break;
        a.body = buffer_.substr(0, length);
        buffer_.erase(0, a.body.size());
        a.complete = a.status > 0 && a.body.size() == length;
        return a;
    }

    // True when the server has closed the connection (within `timeout_ms`).
    bool closed_by_server(int timeout_ms = 5000) {
        while (fill(timeout_ms)) {
        }
        return closed_;
    }

private:
    bool fill(int timeout_ms) {
        if (fd_ < 0 || closed_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char chunk[65536];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool closed_ = false;
    std::string buffer_;
};

// One request on its own connection.
inline RawAnswer raw_exchange(int port, const std::string& bytes) {
    RawConnection c(port);
    if (!c.ok() || !c.send_bytes(bytes)) return {};
    return c.read_answer();
}
