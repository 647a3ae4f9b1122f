// Shared by the HTTP client's tests: a raw server per test, the network started
// without a proxy, and short forms for a request and its answer.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/http.h"
#include "tests/loopback.h"
#include "tests/net/raw_server.h"
#include "version/version.h"

struct Answer {
    int status = 0;
    std::string body;
};

inline Answer answer_of(std::vector<uint8_t> body, int status) { return {status, std::string(body.begin(), body.end())}; }

inline Answer finish(HttpRequest* req) {
    int status = 0, length = -1;
    std::vector<uint8_t> body = http_finish(req, &status, &length);
    EXPECT_EQ(length, static_cast<int>(body.size()));
    return answer_of(std::move(body), status);
}

// The version header as this build sends it.
inline std::string version_line() {
    return "X-Tevrin-Version: \xC0" + std::to_string(VERSION_MAJOR) + "S" + std::to_string(VERSION_MINOR) + "\n";
}

class RawServerTest : public testing::Test {
protected:
    RawServer server;

    void SetUp() override { ASSERT_EQ(net_start(nullptr), 1); }
    void TearDown() override {
        raw_server_stop(&server);
        net_stop();
    }
    void serve(std::vector<RawStep> script) { ASSERT_TRUE(raw_server_start(&server, std::move(script))); }
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }
    Answer get(const std::string& path) {
        int status = 0, length = -1;
        std::vector<uint8_t> body = http_get(url(path).c_str(), &status, &length);
        EXPECT_EQ(length, static_cast<int>(body.size()));
        return answer_of(std::move(body), status);
    }
    std::vector<RawRequest> requests() { return raw_server_requests(&server); }
};

// An answer with a Content-Length body.
inline std::string ok_answer(const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}
