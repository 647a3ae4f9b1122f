// The raw test server: one thread, one connection at a time, poll-driven so that stop
// is seen within a few milliseconds.
#include "tests/net/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Waits for fd to be readable (or writable) while the server runs. 1 ready, 0 stopping.
int wait_for(RawServer* server, int fd, short events) {
    while (!server->stopping) {
        pollfd p{fd, events, 0};
        // The 20 ms limit brings the loop back to the stopping flag. A hang-up or an error also
        // counts as ready; the recv or send that follows then reports it.
        if (poll(&p, 1, 20) > 0) return 1;
    }
    return 0;
}

// The length of one complete request at the start of data (head up to the blank line,
// bare "\n" or "\r\n", plus a Content-Length body), or 0 when it is not all there yet.
std::size_t request_length(const std::string& data) {
    // The earlier of the two blank lines ends the head, so one inside a body is not taken for it.
    // In "GET / HTTP/1.1\nHost: x\n\n" the pair is found at 22 and the head is 24 bytes long.
    std::size_t end = data.find("\n\n");
    std::size_t crlf = data.find("\r\n\r\n");
    std::size_t head;
    if (end != std::string::npos && (crlf == std::string::npos || end < crlf)) head = end + 2;
    else if (crlf != std::string::npos) head = crlf + 4;
    else return 0;
    std::size_t body = 0;
    const std::size_t at = data.find("Content-Length: ");
    // 16 is the length of "Content-Length: ". A match at or past head lies in the body and is
    // ignored.
    if (at != std::string::npos && at < head) body = std::strtoul(data.c_str() + at + 16, nullptr, 10);
    // Data may already hold the start of the next request; only the first one's length is
    // returned.
    return data.size() >= head + body ? head + body : 0;
}

int send_all(RawServer* server, int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!wait_for(server, fd, POLLOUT)) return 0;
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error return instead of a signal that would end the test program.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return 0;
        sent += static_cast<std::size_t>(n);
    }
    return 1;
}

// Answers requests until the script, the client or stop ends the connection. Each return leads
// back to serve(), which closes fd.
void serve_connection(RawServer* server, int fd, int connection) {
    std::string data;
    for (;;) {
        std::size_t length;
        while ((length = request_length(data)) == 0) {
            if (!wait_for(server, fd, POLLIN)) return;
            char buf[4096];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                std::lock_guard<std::mutex> hold(server->lock);
                ++server->closed_by_client;
                return;
            }
            data.append(buf, static_cast<std::size_t>(n));
        }
        RawStep step;
        {
            std::lock_guard<std::mutex> hold(server->lock);
            // Recorded before the answer goes out, so a client that has its answer finds the
            // request in the list. A request past the end of the script is recorded too, and then
            // the connection is closed.
            server->requests.push_back({connection, data.substr(0, length)});
            if (server->next_step >= server->script.size()) return;
            // The step is copied so that the sending below runs without the lock; a long stream
            // would otherwise block a test that asks for the requests.
            step = server->script[server->next_step++];
        }
        // Only the answered request is removed; bytes that came in after it wait for the next
        // round.
        data.erase(0, length);
        if (!send_all(server, fd, step.bytes) || step.close) return;
        if (step.silent) {
            while (!server->stopping) usleep(20000);
            return;
        }
        if (!step.endless.empty()) {
            // The text is repeated whole, so a block can pass 65536: "abc" gives 65538 bytes.
            std::string block;
            while (block.size() < 65536) block += step.endless;
            // Ends when the client goes away or the server stops. Only blocks sent in full are
            // counted.
            while (send_all(server, fd, block)) {
                std::lock_guard<std::mutex> hold(server->lock);
                server->endless_sent += static_cast<long long>(block.size());
            }
            return;
        }
    }
}

void serve(RawServer* server) {
    while (wait_for(server, server->listen_fd, POLLIN)) {
        const int fd = accept(server->listen_fd, nullptr, nullptr);
        if (fd < 0) continue;
        int connection, drop;
        {
            std::lock_guard<std::mutex> hold(server->lock);
            connection = server->connections++;
            // hang_up is looked at only here, when a connection is accepted. It uses up its step
            // without recording a request, though the connection still gets a number.
            drop = server->next_step < server->script.size() && server->script[server->next_step].hang_up;
            if (drop) ++server->next_step;
        }
        if (!drop) serve_connection(server, fd, connection);
        close(fd);
    }
}

}  // namespace

int raw_server_start(RawServer* server, std::vector<RawStep> script) {
    server->script = std::move(script);
    // The address keeps port 0, so the system picks a free one and getsockname reads it back. The
    // script and port are set before the thread starts, and a client can connect as soon as this
    // returns.
    server->listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (server->listen_fd < 0 || bind(server->listen_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(server->listen_fd, 8) != 0 ||
        getsockname(server->listen_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    server->port = ntohs(address.sin_port);
    server->thread = std::thread(serve, server);
    return 1;
}

void raw_server_stop(RawServer* server) {
    // The order matters: the flag ends the thread's waits, join makes sure it is done with
    // listen_fd, and only then is that closed. A second call, or one after a failed start, does no
    // harm.
    server->stopping = 1;
    if (server->thread.joinable()) server->thread.join();
    if (server->listen_fd >= 0) close(server->listen_fd);
    server->listen_fd = -1;
}

std::vector<RawRequest> raw_server_requests(RawServer* server) {
    // The server thread may be adding to the list at this moment, so the copy is made under the
    // lock.
    std::lock_guard<std::mutex> hold(server->lock);
    return server->requests;
}

int raw_server_closed_by_client(RawServer* server) {
    std::lock_guard<std::mutex> hold(server->lock);
    return server->closed_by_client;
}
