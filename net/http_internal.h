// Shared by the HTTP client's own files: the module state, the clock, URL splitting,
// the request text and the answer parser. Not for use outside net/.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/http.h"

// The network layer's state, one instance (net.cpp).
struct NetState {
    int network_available = 0;  // net_start succeeded and the proxy (if any) resolved
    int proxy_in_use = 0;
    sockaddr_in proxy_address{};
};
extern NetState net_state;

// Seconds on a clock that never jumps, for the time-out.
int64_t http_clock();

// Splits "[http://]HOST[/PATH]" into host (with ":port" if given) and path ("/" when
// none). Returns 0 when the host is empty or ends with ':', or when the URL holds a
// space, a control byte or DEL (they would change the request text).
int http_split_url(const char* url, std::string* host, std::string* path);

// Resolves "NAME[:PORT]" (port 80 when omitted) to its first IPv4 address. Blocks.
// Returns 1, or 0 when the name cannot be resolved.
int http_resolve(const std::string& host, sockaddr_in* out);

// The complete request text of a record in HTTP_CONNECTED: request line, Host, the
// extra headers, Connection, Content-Length, the version header, a blank line, the body.
std::vector<char> http_request_text(const HttpRequest& req);

// Feeds answer bytes to the parser of a record in HTTP_RECEIVE, stopping at once when
// the answer is complete or malformed (the record is then in HTTP_DONE).
void http_parse_answer(HttpRequest* req, const uint8_t* data, std::size_t length);

// Clears the parser for the next answer on the record.
void http_reset_answer(HttpRequest* req);

// Ends the request with a status (client status for failures).
inline void http_end(HttpRequest* req, int status) {
    req->status = status;
    req->state = HTTP_DONE;
}
