// The HTTP side of the service, on libmicrohttpd: a pool of threads, each serving many
// connections through epoll; request bodies read whole up to a cap (413 as soon as a
// body is known to be larger), one log line per request on standard error (time,
// address, method, path, status, duration, user; never a query, a body or a header
// value other than the user name).
#pragma once

#include <cstddef>
#include <string>

#include "server/service.h"

constexpr std::size_t MAX_BODY = 3u << 20;

struct HttpDaemon;

// Listens on `listen` ("ADDR:PORT"; port 0 picks a free one) and serves `service`
// until daemon_stop. On success `bound` is the address and port really used, as
// "ADDR:PORT"; on failure returns nullptr with a reason in `error`.
HttpDaemon* daemon_start(Service& service, const std::string& listen, std::string& bound, std::string& error);

// Stops accepting, ends the open connections and frees the daemon.
void daemon_stop(HttpDaemon* daemon);
