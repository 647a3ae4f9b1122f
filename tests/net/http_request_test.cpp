// What the client sends: URL splitting, the exact request text, the proxy's request
// line, and keep-alive reuse of one connection.
#include <unistd.h>

#include <chrono>
#include <string>

#include "net/http_internal.h"
#include "tests/net/net_fixture.h"

namespace {

// Checks the sending side of the client byte by byte, and how one connection is reused, replaced
// or dropped. A request starts with http_start, may get extra lines from http_add_header, and is
// driven to its end by finish. The server then shows the bytes it got and the connection they came
// on. When the last argument of http_start is 1, the record outlives finish and is passed back for
// the next request until http_close or http_abort ends it. Some tests read the record's state and
// socket between these calls to tell reuse from reconnecting.
struct UrlCase {
    const char* url;
    int ok;
    const char* host;
    const char* path;
};

// The host keeps its port, and a missing path becomes "/": "example.test:8080" splits into
// "example.test:8080" and "/". The query stays part of the path. An empty host, a host ending in a
// colon, and blanks or control characters are refused.
constexpr UrlCase URL_CASES[] = {
    {"http://example.test/a/b?c=d", 1, "example.test", "/a/b?c=d"},
    {"example.test/a/b?c=d", 1, "example.test", "/a/b?c=d"},
    {"http://example.test", 1, "example.test", "/"},
    {"example.test:8080", 1, "example.test:8080", "/"},
    {"http://127.0.0.1:81/x", 1, "127.0.0.1:81", "/x"},
    {"http://h/", 1, "h", "/"},
    {"HTTP://h/x", 0, "", ""},             // only "http://" is skipped: the host "HTTP:" ends in ':' ...
    {"", 0, "", ""},
    {"http://", 0, "", ""},
    {"http:///x", 0, "", ""},
    {"http://h:/x", 0, "", ""},
    {"ftp://h/x", 0, "", ""},               // ... and so does any other scheme
    {"http://h/a b", 0, "", ""},            // a space would change the request line
    {"http://h/a\nX-Evil: 1", 0, "", ""},
    {"http://h/a\x7f", 0, "", ""},
};

TEST(HttpUrl, Splitting) {
    for (const UrlCase& c : URL_CASES) {
        std::string host, path;
        const int ok = http_split_url(c.url, &host, &path);
        EXPECT_EQ(ok, c.ok) << c.url;
        // For a refused URL only the return value counts. What is left in host and path is not
        // checked.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
    }
}

TEST(HttpUrl, UnsplittableUrlEndsAt601) {
    // The network is up here, so that the failures below come from the URL and not from a missing
    // network.
    ASSERT_EQ(net_start(nullptr), 1);
    for (const char* url : {"", "http://", "http://h:/x", "ftp://h/", "http://h/a b"}) {
        HttpRequest* req = http_start(nullptr, url, nullptr, 0, 0);
        // The caller still gets a record, already done, and learns the reason through finish like
        // any other failure.
        EXPECT_EQ(req->state, HTTP_DONE) << url;
        EXPECT_EQ(finish(req).status, HTTP_UNSUPPORTED_PROTOCOL) << url;
    }
    net_stop();
}

using HttpRequestText = RawServerTest;

TEST_F(HttpRequestText, PlainGet) {
    serve({reply(ok_answer("hi"))});
    const Answer a = get("/Get.api?Op=save&ID=12");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "hi");
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, "GET /Get.api?Op=save&ID=12 HTTP/1.1\nHost: " + host() +
                                 "\nConnection: close\n" + version_line() + "\n");
}

TEST_F(HttpRequestText, GetWithHeadersAndNoPath) {
    serve({reply(ok_answer(""))});
    // The bare host and port serve as the URL, with neither scheme nor path. The request line must
    // still carry "/".
    HttpRequest* req = http_start(nullptr, host().c_str(), nullptr, 0, 0);
    EXPECT_EQ(http_add_header(req, "X-One", "1"), 1);
    EXPECT_EQ(http_add_header(req, "X-Two", "two words"), 1);
    // A line break in a value or a name would start a header line of its own. Such a header is
    // refused with 0 and left out whole, and the request goes on without it.
    EXPECT_EQ(http_add_header(req, "X-Bad", "a\r\nX-Evil: 1"), 0);
    EXPECT_EQ(http_add_header(req, "X-Bad\n", "a"), 0);
    EXPECT_EQ(finish(req).status, 200);
    ASSERT_EQ(requests().size(), 1u);
    // In a GET the added headers come before the Connection line. In a POST, tested next, they
    // come after it.
    EXPECT_EQ(requests()[0].bytes, "GET / HTTP/1.1\nHost: " + host() + "\nX-One: 1\nX-Two: two words\n" +
                                       "Connection: close\n" + version_line() + "\n");
}

TEST_F(HttpRequestText, PostPutsConnectionBeforeTheHeadersAndCarriesTheBody) {
    serve({reply(ok_answer("done"))});
    // 6 bytes with a zero and a line end inside, so the body must be sent by the given length and
    // not up to the first zero.
    const std::string body("a\0b\r\nc", 6);
    HttpRequest* req = http_start(nullptr, url("/Vote.api").c_str(), body.data(), body.size(), 0);
    http_add_header(req, "X-Auth-User", "ann");
    const Answer a = finish(req);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "done");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].bytes, "POST /Vote.api HTTP/1.1\nHost: " + host() +
                                       "\nConnection: close\nX-Auth-User: ann\nContent-Length: 6\n" +
                                       version_line() + "\n" + body);
}

TEST_F(HttpRequestText, PostOfAZeroTerminatedText) {
    serve({reply(ok_answer(""))});
    // A body with length 0 is taken as zero-terminated text and measured, which gives 5 for
    // "Key=1". A null body is what makes a GET.
    EXPECT_EQ(finish(http_start(nullptr, url("/t").c_str(), "Key=1", 0, 0)).status, 200);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].bytes, "POST /t HTTP/1.1\nHost: " + host() + "\nConnection: close\nContent-Length: 5\n" +
                                       version_line() + "\nKey=1");
}

TEST_F(HttpRequestText, ProxyGetsTheWholeUrlOnTheRequestLine) {
    serve({reply(ok_answer("via proxy")), reply(ok_answer("again"))});
    // From here on the raw server's own address is the proxy, so its requests arrive in proxy
    // form.
    ASSERT_EQ(net_start(host().c_str()), 1);
    // The host is never resolved: the proxy (the raw server) gets every request.
    int status = 0;
    // Names under .test are reserved for testing, so a 200 for this one can only have come through
    // the proxy.
    std::vector<uint8_t> body = http_get("http://save.example.test/Tags.api", &status, nullptr);
    EXPECT_EQ(status, 200);
    body = http_get("other.example.test:8080", &status, nullptr);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(std::string(body.begin(), body.end()), "again");
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, "GET http://save.example.test/Tags.api HTTP/1.1\nHost: save.example.test\n"
                             "Connection: close\n" + version_line() + "\n");
    EXPECT_EQ(seen[1].bytes, "GET http://other.example.test:8080/ HTTP/1.1\nHost: other.example.test:8080\n"
                             "Connection: close\n" + version_line() + "\n");
}

using HttpKeepAlive = RawServerTest;

TEST_F(HttpKeepAlive, SecondRequestGoesOnTheSameSocket) {
    serve({reply(ok_answer("one")), reply(ok_answer("two")), reply(ok_answer("three"))});
    HttpRequest* req = http_start(nullptr, url("/1").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "one");
    EXPECT_EQ(req->state, HTTP_CONNECTED);
    // Remembered to compare after the second request, which must not open a new socket.
    const int socket = req->socket;
    // A restart works in the record it is given and returns that same pointer.
    EXPECT_EQ(http_start(req, url("/2").c_str(), nullptr, 0, 1), req);
    EXPECT_EQ(finish(req).body, "two");
    EXPECT_EQ(req->socket, socket);
    http_start(req, url("/3").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "three");
    http_close(req);
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 3u);
    // The server's count backs up the comparison of socket numbers, because the system can give a
    // closed socket's number to a new one.
    for (const RawRequest& r : seen) EXPECT_EQ(r.connection, 0);
    // A kept request asks for no close.
    EXPECT_EQ(seen[1].bytes, "GET /2 HTTP/1.1\nHost: " + host() + "\n" + version_line() + "\n");
}

TEST_F(HttpKeepAlive, ConnectionCloseMakesTheNextRequestReconnect) {
    // The answer announces the close, so the client must drop its side when the answer ends and
    // not wait for the next request to fail.
    serve({reply_and_close(ok_answer("one", "Connection: close\r\n")), reply(ok_answer("two"))});
    HttpRequest* req = http_start(nullptr, url("/1").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "one");
    EXPECT_EQ(req->state, HTTP_RESOLVE);
    EXPECT_EQ(req->socket, -1);
    http_start(req, url("/2").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "two");
    http_close(req);
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].connection, 0);
    // The second request came on a new connection, numbered 1.
    EXPECT_EQ(seen[1].connection, 1);
}

TEST_F(HttpKeepAlive, AnIdleConnectionTheServerDroppedIsOpenedAgain) {
    // The server closes after its answer without saying so, as after an idle time-out.
    serve({reply_and_close(ok_answer("one")), reply(ok_answer("two"))});
    HttpRequest* req = http_start(nullptr, url("/1").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "one");
    // 50 ms give the server's close time to arrive before the record is used again.
    usleep(50000);
    // The dropped connection must be noticed and replaced. The caller sees a plain 200, not the
    // failure of the old socket.
    http_start(req, url("/2").c_str(), nullptr, 0, 1);
    const Answer a = finish(req);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "two");
    http_close(req);
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1].connection, 1);
}

TEST_F(HttpKeepAlive, AnotherHostClosesTheOldSocketFirst) {
    RawServer other;
    // This second server is started by hand, so the test must also stop it by hand. Its different
    // port is enough to make it another host.
    ASSERT_TRUE(raw_server_start(&other, {reply(ok_answer("other"))}));
    serve({reply(ok_answer("first"))});
    HttpRequest* req = http_start(nullptr, url("/a").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "first");
    const std::string other_url = "http://127.0.0.1:" + std::to_string(other.port) + "/b";
    http_start(req, other_url.c_str(), nullptr, 0, 1);
    // Checked before any poll: http_start itself has already let go of the old socket.
    EXPECT_EQ(req->state, HTTP_RESOLVE);
    EXPECT_EQ(req->socket, -1);
    EXPECT_EQ(finish(req).body, "other");
    http_close(req);
    // The first server saw its connection closed by the client.
    for (int i = 0; i < 200 && raw_server_closed_by_client(&server) == 0; ++i) usleep(10000);
    // The server notices the close in its own time, so the loop above gives it up to 200 waits of
    // 10 ms, 2 seconds in all.
    EXPECT_EQ(raw_server_closed_by_client(&server), 1);
    ASSERT_EQ(raw_server_requests(&other).size(), 1u);
    raw_server_stop(&other);
}

TEST_F(HttpKeepAlive, CloseFinishesARequestStillUnderWay) {
    serve({reply(ok_answer("late"))});
    HttpRequest* req = http_start(nullptr, url("/a").c_str(), nullptr, 0, 1);
    // A single poll leaves the request unfinished, so the close below meets one still under way.
    http_poll(req);
    http_close(req);
    // http_close has carried the request through, so the server has seen it.
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(HttpKeepAlive, AbortDropsARequestUnderWayAtOnce) {
    // The server sends nothing and stays connected, so the request remains in the receiving state
    // that the loop below waits for.
    serve({reply_and_hold("")});
    HttpRequest* req = http_start(nullptr, url("/slow").c_str(), nullptr, 0, 1);
    while (req->state != HTTP_RECEIVE) http_poll(req);
    // The server never answers; http_close would wait for the time-out.
    const auto start = std::chrono::steady_clock::now();
    http_abort(req);
    // Half the time-out is a wide margin that still tells dropping the request from waiting it
    // out.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              HTTP_TIMEOUT_SECONDS / 2.0);
    // A null record must be accepted without effect.
    http_abort(nullptr);
}

TEST(HttpRestart, ABusyRecordEndsTheProgram) {
    // This style starts the test program afresh for the dying part instead of only forking it, as
    // is advised when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The server and the network are started inside the block because it runs in the child
    // process. The loop brings the record to waiting for an answer. Starting it again then must
    // print the message and exit with 1, so no clean-up follows in the block.
    EXPECT_EXIT(
        {
            RawServer server;
            raw_server_start(&server, {reply_and_hold("")});
            net_start(nullptr);
            const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/";
            HttpRequest* req = http_start(nullptr, url.c_str(), nullptr, 0, 1);
            while (req->state != HTTP_RECEIVE) http_poll(req);
            http_start(req, url.c_str(), nullptr, 0, 1);
        },
        testing::ExitedWithCode(1), "HTTP: unclean request restart state.\n");
}

}  // namespace
