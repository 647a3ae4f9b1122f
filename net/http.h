// The HTTP/1.1 client of the online service: plain TCP, IPv4, an optional proxy,
// keep-alive reuse of one connection, Content-Length and chunked answers, and a
// 15-second inactivity time-out. A request is a record that advances one step each
// time it is polled, on a non-blocking socket, so a screen can keep drawing while it
// runs; http_finish, http_get and http_close block until the answer is in.
//
// Typical use: net_start once; http_start; http_add_header; http_poll once per frame
// until it returns 1; http_finish; check the status (200 is success), then the body.
// Failures never throw: they end the request in HTTP_DONE with a client status
// (600..605). Name resolution is the one step that blocks inside http_poll.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Request states, in the order a request passes them.
constexpr int HTTP_RESOLVE = 0;    // look the host (or take the proxy) up
constexpr int HTTP_RESOLVED = 1;   // arm the timer after the (blocking) lookup
constexpr int HTTP_CONNECT = 2;    // non-blocking connect under way
constexpr int HTTP_CONNECTED = 3;  // build the request text
constexpr int HTTP_SEND = 4;       // send what is left of the request text
constexpr int HTTP_RECEIVE = 5;    // read and parse the answer
constexpr int HTTP_DONE = 6;       // the answer (or the failure) can be taken

// Client statuses; every other status is the server's own.
constexpr int HTTP_INTERNAL_CLIENT_ERROR = 600;  // socket errors, a closed connection; the initial status
constexpr int HTTP_UNSUPPORTED_PROTOCOL = 601;   // the URL cannot be split
constexpr int HTTP_SERVER_NOT_FOUND = 602;       // name resolution failed
constexpr int HTTP_MALFORMED_RESPONSE = 603;     // bad status line, bad or huge lengths, over-long lines
constexpr int HTTP_NETWORK_NOT_AVAILABLE = 604;  // no net_start, or the proxy cannot be resolved
constexpr int HTTP_REQUEST_TIMED_OUT = 605;      // more than HTTP_TIMEOUT_SECONDS without progress

constexpr int HTTP_TIMEOUT_SECONDS = 15;
// Limits on what a server may make us hold: the whole body, one line of the head or
// of a chunk size, and the head of one answer (status line and headers together).
constexpr int64_t HTTP_MAX_BODY = 64 << 20;
constexpr int HTTP_MAX_LINE = 16 << 10;
constexpr int64_t HTTP_MAX_HEAD = 256 << 10;
constexpr int HTTP_RECEIVE_CHUNK = 4096;  // bytes read per poll

// One request, or one kept connection used for a series of requests to one host.
// Created by http_start; destroyed by http_finish (without keep) or http_close.
struct HttpRequest {
    int state = HTTP_RESOLVE;
    int64_t last_activity = 0;  // seconds (monotonic) of the last progress
    int keep = 0;               // nonzero: keep the connection and the record after the answer
    int status = HTTP_INTERNAL_CLIENT_ERROR;  // the server's status, or a client status
    std::string host;           // host of the URL, with ":port" if the URL gave one
    std::string path;           // path from "/", or the absolute URL when a proxy is used
    std::string headers;        // extra header lines, each "name: value\n"
    int post = 0;               // nonzero: the request has a body and is a POST
    std::vector<uint8_t> body_out;  // the request body
    sockaddr_in address{};      // where to connect: the host's or the proxy's
    std::vector<char> tx_buf;   // the complete request text
    std::size_t tx_sent = 0;    // bytes of tx_buf sent so far
    std::string line_buf;       // the answer line being collected (at most HTTP_MAX_LINE)
    std::vector<uint8_t> rx_buf;  // the answer body so far (at most HTTP_MAX_BODY)
    int chunked = 0;            // the answer uses chunked coding (cleared at the last chunk)
    int expect_chunk_size = 0;  // the next line is a chunk-size line
    int64_t remaining = 0;      // body bytes still expected in this chunk or body
    int64_t content_length = 0; // the Content-Length header, 0 if none
    int server_close = 0;       // the answer carried "Connection: close"
    int socket = -1;            // -1 when there is none
    std::string connected_host; // host the open socket is connected to
    int64_t head_bytes = 0;     // bytes of the current answer's head so far
    int last_chunk = 0;         // the zero-size chunk was read; trailer lines follow
    int busy = 0;               // started and not yet finished
    int reused = 0;             // the socket already carried an answer (kept connection)
    int64_t answer_bytes = 0;   // bytes of this answer received so far
};
// The name the online code knows the record by.
using http_request = HttpRequest;

// Starts the network layer. proxy: nullptr or "" for a direct connection, else
// "HOST[:PORT]" (port 80 when omitted), resolved once here. Returns 1 when the network
// is available; 0 when the proxy cannot be resolved, after which every request ends at
// once with 604. Without net_start every request ends with 604 as well.
int net_start(const char* proxy);
// Stops the network layer: requests started afterwards end with 604.
void net_stop();

// Starts a request. req nullptr: a new record; else a kept record after http_finish
// (state HTTP_RESOLVE or HTTP_CONNECTED; any other state ends the program with a
// message, as a programming error). body nullptr: GET; else a POST of body_len bytes
// (body_len 0: the length of body as a zero-terminated text). The URL is
// "[http://]HOST[:PORT][/PATH]". Returns the record in HTTP_RESOLVE, or in HTTP_DONE
// with 604 (no network) or 601 (URL cannot be split, or holds spaces or control bytes).
HttpRequest* http_start(HttpRequest* req, const char* url, const void* body, std::size_t body_len, int keep);

// Adds the header line "name: value\n". Between http_start and the first poll only.
// Returns 1, or 0 (nothing added) when name or value holds a line break or NUL.
int http_add_header(HttpRequest* req, const char* name, const char* value);

// One step of the request; never blocks except in name resolution. Returns 1 when the
// request is in HTTP_DONE, else 0.
int http_poll(HttpRequest* req);

// Waits (up to timeout_ms) until the socket of a request under way is ready for its
// next step, so that a blocking loop over http_poll does not spin. Returns at once
// when there is nothing to wait for.
void http_wait(const HttpRequest* req, int timeout_ms);

// Polls until the request is done (blocking), then hands over the answer body (empty
// when none arrived; bytes that arrived before a failure are kept, so look at the
// status first). status and length may be nullptr. Afterwards: without keep the record
// is destroyed; with keep it is ready for the next http_start (the connection kept
// unless the server closed it or the request failed).
std::vector<uint8_t> http_finish(HttpRequest* req, int* status, int* length);

// The answer's announced Content-Length (0 when unknown) and the body bytes so far.
void http_progress(const HttpRequest* req, int* total, int* received);

// Finishes a request still open on the record (blocking, body discarded), closes the
// connection and destroys the record. For kept records. req nullptr does nothing.
void http_close(HttpRequest* req);

// Drops a record at once, whatever state it is in: closes the connection without
// waiting for an answer under way and destroys the record. For screens that close
// while their requests still run. req nullptr does nothing.
void http_abort(HttpRequest* req);

// A blocking GET: http_start without record, body or keep, then http_finish.
std::vector<uint8_t> http_get(const char* url, int* status, int* length);

// The constant English text of a status (server or client), "Unknown Status Code"
// for codes outside the table.
const char* http_status_text(int code);
