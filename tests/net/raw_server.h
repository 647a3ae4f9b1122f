// A raw test server on 127.0.0.1 for byte-exact answers: it runs on its own thread,
// records every request it reads, and answers each with the next step of its script
// (across connections, in order). A step can close the connection after its bytes,
// hold it open without a word, or follow its bytes with an endless stream.
// Only one connection is served at a time.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RawStep {
    std::string bytes;   // sent as they are
    int close = 0;       // close the connection after the bytes
    int silent = 0;      // read the request, send the bytes, then hold the connection until stopped
    std::string endless; // after the bytes, send this again and again until the client goes away
    int hang_up = 0;     // close the connection as soon as it is accepted, reading nothing
};

inline RawStep reply(std::string bytes) { return {std::move(bytes), 0, 0, "", 0}; }
inline RawStep reply_and_close(std::string bytes) { return {std::move(bytes), 1, 0, "", 0}; }
inline RawStep reply_and_hold(std::string bytes) { return {std::move(bytes), 0, 1, "", 0}; }
inline RawStep reply_then_endless(std::string bytes, std::string block) {
    return {std::move(bytes), 0, 0, std::move(block), 0};
}
inline RawStep hang_up() { return {"", 0, 0, "", 1}; }

struct RawRequest {
    int connection;      // 0 for the first connection accepted, 1 for the next, ...
    std::string bytes;   // the request's head and body as received
};

struct RawServer {
    int port = 0;
    int listen_fd = -1;
    std::atomic<int> stopping{0};
    std::thread thread;
    std::mutex lock;                    // guards what follows
    std::vector<RawStep> script;
    std::size_t next_step = 0;
    std::vector<RawRequest> requests;
    int connections = 0;                // accepted so far
    int closed_by_client = 0;           // connections the client closed
    long long endless_sent = 0;         // bytes of endless streams sent
};

// Starts listening on a free port and serving the script. Returns 0 on failure.
int raw_server_start(RawServer* server, std::vector<RawStep> script);
void raw_server_stop(RawServer* server);

// Copies of what the server saw so far.
std::vector<RawRequest> raw_server_requests(RawServer* server);
int raw_server_closed_by_client(RawServer* server);
