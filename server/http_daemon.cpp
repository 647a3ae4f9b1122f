#include "server/http_daemon.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "server/messages.h"
#include "server/multipart.h"
#include "server/urlencoded.h"

struct HttpDaemon {
    Service* service = nullptr;
    MHD_Daemon* mhd = nullptr;
};

namespace {

constexpr unsigned MAX_CONNECTIONS = 512;
// Memory of one connection for its request line and headers: room for the longest
// target we answer (MAX_TARGET) and ordinary headers. libmicrohttpd clears all of it
// before every request of a kept-alive connection, so it is not larger than that.
constexpr std::size_t CONNECTION_MEMORY = MAX_TARGET + (16u << 10);

// One request between its first line and its completion.
struct Exchange {
    std::string target;  // the raw request target
    std::string method;
    std::string address;
    std::string body;
    std::string user;    // X-Auth-User, for the log line
    bool started = false;
    bool answered = false;
    int status = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

std::string peer_address(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "?";
    if (info && info->client_addr) {
        const sockaddr* a = info->client_addr;
        if (a->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
        else if (a->sa_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    }
    return text;
}

std::string header(MHD_Connection* connection, const char* name) {
    const char* v = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return v ? v : "";
}

// The client's address: the peer's, or behind the trusted proxy the X-Real-IP it set
// (when that is an IPv4 or IPv6 address; anything else keeps the proxy's).
std::string client_address(MHD_Connection* connection, const std::string& trusted_proxy) {
    std::string peer = peer_address(connection);
    if (trusted_proxy.empty() || peer != trusted_proxy) return peer;
    const std::string forwarded = header(connection, "X-Real-IP");
    unsigned char parsed[sizeof(in6_addr)];
    if (forwarded.size() < INET6_ADDRSTRLEN && (inet_pton(AF_INET, forwarded.c_str(), parsed) == 1 ||
                                                inet_pton(AF_INET6, forwarded.c_str(), parsed) == 1))
        return forwarded;
    return peer;
}

MHD_Result answer(MHD_Connection* connection, Exchange& ex, const Response& r) {
    MHD_Response* response =
        MHD_create_response_from_buffer(r.body.size(), const_cast<char*>(r.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, r.content_type);
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(r.status), response);
    MHD_destroy_response(response);
    ex.status = r.status;
    ex.answered = true;
    return queued;
}

MHD_Result refuse(MHD_Connection* connection, Exchange& ex, int status, const char* text) {
    Response r;
    r.fail(status, text);
    return answer(connection, ex, r);
}

// Parses the whole request and hands it to the service.
MHD_Result serve(HttpDaemon& d, MHD_Connection* connection, Exchange& ex) {
    Request request;
    request.method = ex.method;
    request.address = ex.address;
    request.auth_user = ex.user;
    request.auth_hash = header(connection, "X-Auth-Hash");
    if (ex.target.size() > MAX_TARGET) return refuse(connection, ex, 414, msg::TOO_LARGE);
    if (parse_target(ex.target.data(), ex.target.size(), request.target) != PARSE_OK)
        return refuse(connection, ex, 400, msg::BAD_REQUEST);
    if (!ex.body.empty()) {
        const std::string type = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
        const std::string boundary = multipart_boundary(type);
        int parsed = PARSE_OK;
        if (!boundary.empty())
            parsed = parse_multipart(ex.body.data(), ex.body.size(), boundary, request.form);
        else if (type.rfind("application/x-www-form-urlencoded", 0) == 0)
            parsed = parse_urlencoded(ex.body.data(), ex.body.size(), request.form);
        if (parsed != PARSE_OK) return refuse(connection, ex, 400, msg::BAD_REQUEST);
    }
    Response response;
    dispatch(*d.service, request, response);
    return answer(connection, ex, response);
}

MHD_Result on_request(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                      const char* upload_data, size_t* upload_data_size, void** context) {
    HttpDaemon& d = *static_cast<HttpDaemon*>(cls);
    Exchange* ex = static_cast<Exchange*>(*context);
    if (!ex) return MHD_NO;
    if (!ex->started) {
        ex->started = true;
        ex->method = method;
        ex->address = client_address(connection, d.service->trusted_proxy);
        ex->user = header(connection, "X-Auth-User");
        if (ex->method != "GET" && ex->method != "HEAD" && ex->method != "POST")
            return refuse(connection, *ex, 405, msg::BAD_REQUEST);
        // A body announced larger than the cap is refused before any of it is read. A
        // body must announce its length: chunked uploads, whose size is known only at
        // their end, are refused (the program and browsers send Content-Length).
        const std::string length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (!length.empty() && (length.size() > 12 || std::strtoull(length.c_str(), nullptr, 10) > MAX_BODY))
            return refuse(connection, *ex, 413, msg::TOO_LARGE);
        if (length.empty() && !header(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING).empty())
            return refuse(connection, *ex, 411, msg::BAD_REQUEST);
        return MHD_YES;
    }
    if (*upload_data_size) {
        // Only a body within its announced length arrives here; the cap is kept anyway.
        if (ex->answered || ex->body.size() + *upload_data_size > MAX_BODY) return MHD_NO;
        ex->body.append(upload_data, *upload_data_size);
        *upload_data_size = 0;
        return MHD_YES;
    }
    if (ex->answered) return MHD_YES;
    return serve(d, connection, *ex);
}

void* on_uri(void*, const char* uri, MHD_Connection*) {
    Exchange* ex = new Exchange;
    ex->target = uri ? uri : "";
    return ex;
}

// The path of a target for the log: up to "?", at most 120 bytes, bytes outside
// printable ASCII as \xHH, so that every request stays one line.
std::string loggable_path(const std::string& target) {
    std::string out;
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < target.size() && target[i] != '?' && out.size() < 120; ++i) {
        unsigned char c = static_cast<unsigned char>(target[i]);
        if (c < 0x21 || c > 0x7E || c == '\\') {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void on_completed(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    Exchange* ex = static_cast<Exchange*>(*context);
    if (!ex) return;
    *context = nullptr;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ex->start).count();
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm tm;
    gmtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    char status[8] = "-";
    if (ex->answered) std::snprintf(status, sizeof status, "%d", ex->status);
    const std::string user = loggable_path(ex->user);
    // One write of the whole line, without standard error's lock: the line stays whole
    // beside the other threads' lines, and they do not wait for each other.
    char line[512];
    int n = std::snprintf(line, sizeof line, "%s %s %s %s %s %.1f ms%s%s\n", when,
                          ex->address.empty() ? "-" : ex->address.c_str(), ex->method.empty() ? "-" : ex->method.c_str(),
                          loggable_path(ex->target).c_str(), status, ms, user.empty() ? "" : " user=", user.c_str());
    if (n > 0) {
        if (n >= static_cast<int>(sizeof line)) n = sizeof line - 1, line[n - 1] = '\n';
        [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(n));
    }
    delete ex;
}

void on_library_message(void*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::size_t n = std::strlen(text);
    while (n && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = 0;
    std::fprintf(stderr, "tevrin-server: http: %s\n", text);
}

// Threads that serve the connections, each many of them through its own epoll set. A
// request blocks its thread while its handler runs (a database round trip, at most a
// few Argon2id checks at once), so there are several per core.
unsigned daemon_threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores * 4u, 16u, 64u);
}

// A bound, listening socket for "ADDR:PORT" ("[ADDR]:PORT" for IPv6), or -1.
int listen_socket(const std::string& listen, std::string& bound, std::string& error) {
    std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size()) {
        error = "--listen needs ADDR:PORT, not '" + listen + "'";
        return -1;
    }
    std::string host = listen.substr(0, colon), port = listen.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535) {
        error = "the port of --listen is a number 0..65535, not '" + port + "'";
        return -1;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "cannot use the address '" + listen + "': " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
            error = "cannot listen on " + listen + ": " + std::strerror(errno);
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) return -1;
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char name[INET6_ADDRSTRLEN] = "?";
    int real_port = 0;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        if (addr.ss_family == AF_INET6) {
            const sockaddr_in6& a6 = reinterpret_cast<const sockaddr_in6&>(addr);
            inet_ntop(AF_INET6, &a6.sin6_addr, name, sizeof name);
            real_port = ntohs(a6.sin6_port);
            bound = std::string("[") + name + "]:" + std::to_string(real_port);
        } else {
            const sockaddr_in& a4 = reinterpret_cast<const sockaddr_in&>(addr);
            inet_ntop(AF_INET, &a4.sin_addr, name, sizeof name);
            real_port = ntohs(a4.sin_port);
            bound = std::string(name) + ":" + std::to_string(real_port);
        }
    }
    return fd;
}

}  // namespace

HttpDaemon* daemon_start(Service& service, const std::string& listen, std::string& bound, std::string& error) {
    int fd = listen_socket(listen, bound, error);
    if (fd < 0) return nullptr;
    HttpDaemon* d = new HttpDaemon;
    d->service = &service;
    // Behind a proxy every connection comes from its address; the proxy limits clients.
    const unsigned per_address = service.trusted_proxy.empty() ? service.connections_per_address : 0u;
    d->mhd = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_USE_ERROR_LOG, 0, nullptr, nullptr, &on_request, d,
        MHD_OPTION_EXTERNAL_LOGGER, &on_library_message, d, MHD_OPTION_THREAD_POOL_SIZE, daemon_threads(),
        MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_URI_LOG_CALLBACK, &on_uri, d, MHD_OPTION_NOTIFY_COMPLETED,
        &on_completed, d, MHD_OPTION_CONNECTION_TIMEOUT, 30u, MHD_OPTION_CONNECTION_LIMIT, MAX_CONNECTIONS,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, per_address, MHD_OPTION_CONNECTION_MEMORY_LIMIT, CONNECTION_MEMORY,
        MHD_OPTION_END);
    if (!d->mhd) {
        error = "cannot start the HTTP server on " + bound;
        close(fd);
        delete d;
        return nullptr;
    }
    return d;
}

void daemon_stop(HttpDaemon* d) {
    if (!d) return;
    MHD_stop_daemon(d->mhd);
    delete d;
}
