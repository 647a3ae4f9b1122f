// The request record's life: start, the poll's state machine on a non-blocking
// socket, finishing (blocking), keep-alive reuse and closing.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/http_internal.h"

namespace {

void close_socket(HttpRequest* req) {
    if (req->socket >= 0) close(req->socket);
    req->socket = -1;
    req->connected_host.clear();
    req->reused = 0;
}

int is_client_status(int status) { return status >= HTTP_INTERNAL_CLIENT_ERROR && status <= HTTP_REQUEST_TIMED_OUT; }

int would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// A kept connection that the server closed while it was idle shows up as a reset or an
// end of stream before the first byte of the answer: connect again once and resend.
// Only a GET is sent again; the server may have acted on a POST before it closed.
int retry_on_fresh_connection(HttpRequest* req) {
    if (!req->reused || req->answer_bytes > 0 || req->post) return 0;
    close(req->socket);
    req->socket = -1;
    req->reused = 0;
    req->tx_sent = 0;
    req->state = HTTP_CONNECT;
    return 1;
}

void step_connect(HttpRequest* req) {
    if (req->socket < 0) {
        req->socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (req->socket < 0) return http_end(req, HTTP_INTERNAL_CLIENT_ERROR);
        req->connected_host = req->host;
    }
    if (connect(req->socket, reinterpret_cast<const sockaddr*>(&req->address), sizeof req->address) == 0 ||
        errno == EISCONN) {
        req->state = HTTP_CONNECTED;
    } else if (errno != EINPROGRESS && errno != EALREADY && !would_block(errno)) {
        http_end(req, HTTP_INTERNAL_CLIENT_ERROR);
    }
}

void step_send(HttpRequest* req, int64_t now) {
    const ssize_t sent = send(req->socket, req->tx_buf.data() + req->tx_sent, req->tx_buf.size() - req->tx_sent,
                              MSG_NOSIGNAL);
    if (sent < 0) {
        if (would_block(errno)) return;
        if (!retry_on_fresh_connection(req)) http_end(req, HTTP_INTERNAL_CLIENT_ERROR);
        return;
    }
    req->tx_sent += static_cast<std::size_t>(sent);
    if (req->tx_sent == req->tx_buf.size()) req->state = HTTP_RECEIVE;
    req->last_activity = now;
}

void step_receive(HttpRequest* req, int64_t now) {
    uint8_t data[HTTP_RECEIVE_CHUNK];
    const ssize_t got = recv(req->socket, data, sizeof data, 0);
    if (got < 0 && would_block(errno)) return;
    if (got <= 0) {
        // A reset, or the server closed the connection before the answer was complete.
        if (!retry_on_fresh_connection(req)) http_end(req, HTTP_INTERNAL_CLIENT_ERROR);
        return;
    }
    if (req->answer_bytes == 0) {
        // The answer has begun: the request text is no longer needed for a resend.
        req->tx_buf.clear();
        req->tx_buf.shrink_to_fit();
    }
    req->answer_bytes += got;
    http_parse_answer(req, data, static_cast<std::size_t>(got));
    req->last_activity = now;
}

}  // namespace

HttpRequest* http_start(HttpRequest* req, const char* url, const void* body, std::size_t body_len, int keep) {
    if (!req) req = new HttpRequest;
    req->busy = 1;
    // keep is taken before any early end, so that a caller's kept record outlives
    // http_finish even when the request fails at once.
    req->keep = keep;
    if (!net_state.network_available) {
        http_end(req, HTTP_NETWORK_NOT_AVAILABLE);
        return req;
    }
    if (req->state != HTTP_RESOLVE && req->state != HTTP_CONNECTED) {
        std::fputs("HTTP: unclean request restart state.\n", stderr);
        std::exit(1);
    }
    req->status = HTTP_INTERNAL_CLIENT_ERROR;
    std::string host, path;
    if (!http_split_url(url, &host, &path)) {
        http_end(req, HTTP_UNSUPPORTED_PROTOCOL);
        return req;
    }
    req->host = host;
    // A proxy wants the absolute URL on the request line.
    req->path = net_state.proxy_in_use ? "http://" + host + path : path;
    if (req->socket >= 0 && req->connected_host != req->host) {
        close_socket(req);
        req->state = HTTP_RESOLVE;
    }
    req->post = body != nullptr;
    req->body_out.clear();
    if (body) {
        if (body_len == 0) body_len = std::strlen(static_cast<const char*>(body));
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        req->body_out.assign(bytes, bytes + body_len);
    }
    http_reset_answer(req);
    req->tx_buf.clear();
    req->tx_sent = 0;
    req->answer_bytes = 0;
    req->last_activity = http_clock();
    return req;
}

int http_add_header(HttpRequest* req, const char* name, const char* value) {
    if (std::strpbrk(name, "\r\n") || std::strpbrk(value, "\r\n") || !name[0]) return 0;
    req->headers += name;
    req->headers += ": ";
    req->headers += value;
    req->headers += '\n';
    return 1;
}

int http_poll(HttpRequest* req) {
    const int64_t now = http_clock();
    switch (req->state) {
        case HTTP_RESOLVE:
            // With a proxy every request goes to the proxy's address.
            if (net_state.proxy_in_use) req->address = net_state.proxy_address;
            else if (!http_resolve(req->host, &req->address)) http_end(req, HTTP_SERVER_NOT_FOUND);
            if (req->state != HTTP_DONE) req->state = HTTP_RESOLVED;
            break;
        case HTTP_RESOLVED:
            // The lookup may have blocked for a while: the timer starts here.
            req->state = HTTP_CONNECT;
            req->last_activity = now;
            break;
        case HTTP_CONNECT: step_connect(req); break;
        case HTTP_CONNECTED:
            if (req->tx_buf.empty()) req->tx_buf = http_request_text(*req);
            req->headers.clear();
            req->body_out.clear();
            req->state = HTTP_SEND;
            req->last_activity = now;
            break;
        case HTTP_SEND: step_send(req, now); break;
        case HTTP_RECEIVE: step_receive(req, now); break;
        default: break;
    }
    const int timed = req->state == HTTP_CONNECT || req->state == HTTP_SEND || req->state == HTTP_RECEIVE;
    if (timed && now - req->last_activity > HTTP_TIMEOUT_SECONDS) http_end(req, HTTP_REQUEST_TIMED_OUT);
    return req->state == HTTP_DONE;
}

void http_wait(const HttpRequest* req, int timeout_ms) {
    short events = 0;
    if (req->state == HTTP_CONNECT || req->state == HTTP_SEND) events = POLLOUT;
    else if (req->state == HTTP_RECEIVE) events = POLLIN;
    if (!events || req->socket < 0) return;
    pollfd fd{req->socket, events, 0};
    poll(&fd, 1, timeout_ms);
}

std::vector<uint8_t> http_finish(HttpRequest* req, int* status, int* length) {
    // The wait is short so that the time-out is still checked every second or so.
    while (!http_poll(req)) http_wait(req, 250);
    std::vector<uint8_t> body = std::move(req->rx_buf);
    if (status) *status = req->status;
    if (length) *length = static_cast<int>(body.size());
    if (!req->keep) {
        close_socket(req);
        delete req;
        return body;
    }
    const int reusable = req->socket >= 0 && !req->server_close && !is_client_status(req->status);
    req->host.clear();
    req->path.clear();
    req->headers.clear();
    req->body_out.clear();
    req->tx_buf.clear();
    http_reset_answer(req);
    req->busy = 0;
    if (reusable) {
        req->state = HTTP_CONNECTED;
        req->reused = 1;
    } else {
        close_socket(req);
        req->state = HTTP_RESOLVE;
    }
    return body;
}

void http_progress(const HttpRequest* req, int* total, int* received) {
    if (total) *total = static_cast<int>(req->content_length);
    if (received) *received = static_cast<int>(req->rx_buf.size());
}

void http_close(HttpRequest* req) {
    if (!req) return;
    if (req->busy) {
        req->keep = 0;
        http_finish(req, nullptr, nullptr);
        return;
    }
    close_socket(req);
    delete req;
}

void http_abort(HttpRequest* req) {
    if (!req) return;
    close_socket(req);
    delete req;
}

std::vector<uint8_t> http_get(const char* url, int* status, int* length) {
    return http_finish(http_start(nullptr, url, nullptr, 0, 0), status, length);
}
