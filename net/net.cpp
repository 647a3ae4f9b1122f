// The network layer's start and stop, the proxy, URL splitting and name resolution.
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <ctime>

#include "net/http_internal.h"

// Prepares networking, breaks a URL into host and path, and turns a host with an optional port
// into an IPv4 address. net_start resolves the proxy through http_resolve and leaves the outcome
// in net_state, whose flags tell whether the network and the proxy may be used.
NetState net_state;

int64_t http_clock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec;
}

int net_start(const char* proxy) {
    // POSIX sockets need no start-up; a send to a closed peer is kept from raising
    // SIGPIPE by MSG_NOSIGNAL on every send.
    net_state = NetState{};
    net_state.network_available = 1;
    if (proxy && proxy[0]) {
        // A proxy that does not resolve fails the whole start, with no fallback to direct
        // connections.
        if (!http_resolve(proxy, &net_state.proxy_address)) {
            net_state.network_available = 0;
            return 0;
        }
        net_state.proxy_in_use = 1;
    }
    return 1;
}

void net_stop() { net_state.network_available = 0; }

int http_split_url(const char* url, std::string* host, std::string* path) {
    // Blanks and control bytes are refused before anything is split, so neither part can carry a
    // line break into a request.
    for (const char* c = url; *c; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f) return 0;
    if (std::strncmp(url, "http://", 7) == 0) url += 7;
    const char* slash = std::strchr(url, '/');
    if (slash) {
        // For host:81/a the host is host:81 and the path is /a, its slash kept.
        host->assign(url, slash);
        path->assign(slash);
    } else {
        host->assign(url);
        path->assign(1, '/');
    }
    return !host->empty() && host->back() != ':';
}

int http_resolve(const std::string& host, sockaddr_in* out) {
    const std::size_t colon = host.find(':');
    const std::string name = host.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : host.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (name.empty() || port.empty() || getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0) return 0;
    // Only the first address found is used.
    const int ok = found && found->ai_family == AF_INET && found->ai_addrlen == sizeof(sockaddr_in);
    if (ok) std::memcpy(out, found->ai_addr, sizeof(sockaddr_in));
    freeaddrinfo(found);
    return ok;
}
