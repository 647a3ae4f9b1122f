// Requests that fail: no network, a proxy or host that cannot be found, a refused
// connection, a server that never answers or goes away in the middle of an answer.
#include <chrono>
#include <string>

#include "tests/net/net_fixture.h"

namespace {

// Checks the status the client makes up itself when no complete answer arrives: no network,
// unknown host, refused or lost connection, time-out. Tests without the server fixture call
// net_start and net_stop themselves, while the others script the server's misbehaviour with serve.
// Elapsed time, taken from a clock that does not jump when the system time is set, tells the two
// kinds of failure apart: a lost connection must end well before the time-out, and a silent server
// only after it.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(HttpNoNetwork, EveryRequestEndsAtOnceWith604) {
    // Puts the client into the state without a network, whatever ran before in this process.
    net_stop();
    int status = 0, length = -1;
    EXPECT_TRUE(http_get("http://127.0.0.1:1/", &status, &length).empty());
    EXPECT_EQ(status, HTTP_NETWORK_NOT_AVAILABLE);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(http_status_text(status), "Network Not Available");

    // In turn: a name that does not resolve, no host, no port, and a port that is not a number. A
    // failed net_start leaves the client without a network.
    for (const char* proxy : {"no-such-proxy.invalid:3128", ":3128", "127.0.0.1:", "127.0.0.1:noport"}) {
        EXPECT_EQ(net_start(proxy), 0) << proxy;
        HttpRequest* req = http_start(nullptr, "http://127.0.0.1/", nullptr, 0, 0);
        // http_start itself has already ended the request, so no poll is needed to learn of the
        // failure.
        EXPECT_EQ(req->state, HTTP_DONE) << proxy;
        EXPECT_EQ(finish(req).status, HTTP_NETWORK_NOT_AVAILABLE) << proxy;
    }
    // A kept record is told the same and stays usable.
    HttpRequest* kept = http_start(nullptr, "http://127.0.0.1/", nullptr, 0, 1);
    EXPECT_EQ(finish(kept).status, HTTP_NETWORK_NOT_AVAILABLE);
    // finish puts a kept record back to its first state instead of using it up, so http_close is
    // still due.
    EXPECT_EQ(kept->state, HTTP_RESOLVE);
    http_close(kept);
    net_stop();
}

TEST(HttpFailure, UnknownHostIs602) {
    ASSERT_EQ(net_start(nullptr), 1);
    int status = 0;
    http_get("http://no-such-host.invalid/", &status, nullptr);
    EXPECT_EQ(status, HTTP_SERVER_NOT_FOUND);
    net_stop();
}

TEST(HttpFailure, RefusedConnectionIs600) {
    ASSERT_EQ(net_start(nullptr), 1);
    int status = 0;
    // Nothing listens on this port, so the connection is refused rather than left waiting.
    const std::string url = "127.0.0.1:" + std::to_string(free_loopback_port()) + "/";
    http_get(url.c_str(), &status, nullptr);
    EXPECT_EQ(status, HTTP_INTERNAL_CLIENT_ERROR);
    net_stop();
}

using HttpServerGoesAway = RawServerTest;

TEST_F(HttpServerGoesAway, CloseInTheMiddleOfTheBodyEndsAtOnce) {
    // 100 bytes are promised and 10 arrive, so the close cannot be taken for the end of the body.
    serve({reply_and_close("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b")});
    const auto start = std::chrono::steady_clock::now();
    const Answer a = get("/");
    EXPECT_EQ(a.status, HTTP_INTERNAL_CLIENT_ERROR);
    EXPECT_EQ(a.body, "only ten b");  // what arrived is still handed over
    EXPECT_LT(seconds_since(start), HTTP_TIMEOUT_SECONDS / 2.0);
}

TEST_F(HttpServerGoesAway, CloseBeforeAnyAnswerEndsAtOnce) {
    // The first server step closes without a byte. The second breaks off after 2 of the 5 bytes in
    // a chunk.
    serve({reply_and_close(""), reply_and_close("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab")});
    EXPECT_EQ(get("/").status, HTTP_INTERNAL_CLIENT_ERROR);
    const Answer a = get("/");
    EXPECT_EQ(a.status, HTTP_INTERNAL_CLIENT_ERROR);
    EXPECT_EQ(a.body, "ab");
}

// Sending into a connection the server has dropped fails the request; the program goes
// on (no SIGPIPE).
TEST_F(HttpServerGoesAway, HangUpDuringALargePostIs600) {
    serve({hang_up()});
    // 8 MiB is more than a socket usually buffers, so sending is still going on when the server
    // hangs up.
    const std::string body(8 << 20, 'p');
    HttpRequest* req = http_start(nullptr, url("/Save.api").c_str(), body.data(), body.size(), 0);
    const Answer a = finish(req);
    EXPECT_EQ(a.status, HTTP_INTERNAL_CLIENT_ERROR);
    EXPECT_EQ(a.body, "");
}

TEST_F(HttpServerGoesAway, KeptRecordAfterAFailureConnectsAgain) {
    serve({reply_and_close("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"), reply(ok_answer("fine"))});
    HttpRequest* req = http_start(nullptr, url("/").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).status, HTTP_INTERNAL_CLIENT_ERROR);
    EXPECT_EQ(req->state, HTTP_RESOLVE);
    // The same record is started again without being closed first. The failure must not leave it
    // tied to the dead socket.
    http_start(req, url("/").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "fine");
    http_close(req);
}

// A server that accepts and then keeps silent (the two tests take 15 to 17 seconds each).
struct SilentCase {
    const char* name;
    // What the server sends before it falls silent, possibly nothing.
    const char* answer;
    const char* body;
};

// The test framework finds this by its name and prints the short case name in messages instead of
// the struct's contents.
void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }

class HttpTimeOut : public RawServerTest, public testing::WithParamInterface<SilentCase> {};

TEST_P(HttpTimeOut, After15SecondsWithoutProgress) {
    // The connection stays open, so no close can end the request and only the clock can.
    serve({reply_and_hold(GetParam().answer)});
    const auto start = std::chrono::steady_clock::now();
    HttpRequest* req = http_start(nullptr, url("/").c_str(), nullptr, 0, 0);
    while (!http_poll(req)) http_wait(req, 100);
    // The lower bound catches a client that gives up early. The time is taken when polling ends,
    // before finish runs.
    EXPECT_GE(seconds_since(start), HTTP_TIMEOUT_SECONDS);
    const Answer a = finish(req);
    EXPECT_EQ(a.status, HTTP_REQUEST_TIMED_OUT);
    EXPECT_EQ(a.body, GetParam().body);
    EXPECT_STREQ(http_status_text(a.status), "Request Timed Out");
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Silent, HttpTimeOut,
                         testing::Values(SilentCase{"NeverAnswers", "", ""},
                                         SilentCase{"StopsInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", "half"}),
                         [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

}  // namespace
