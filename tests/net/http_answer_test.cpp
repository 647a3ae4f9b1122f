// How the client reads answers: chunked bodies, interim answers, bodies without a
// length, malformed and hostile answers, progress.
#include <string>

#include "tests/net/net_fixture.h"

namespace {

using HttpAnswer = RawServerTest;

// Each answer is followed by a silent hold, so that an answer ends by its own framing
// and never by the connection closing.
struct AnswerCase {
    const char* name;
    std::string bytes;
    // 603 marks an answer the client must reject. The tests also use it to decide which cases have
    // a body to compare and can share a connection.
    int status;
    std::string body;
};

// Some rows rest on arithmetic. Chunk sizes are hex, so "3" and "A" give 3 + 10 = 13 bytes. The
// length 67108865 and the chunk size 4000001 are the same number, 64 MiB plus one byte. A
// Content-Length in the trailer is read past and changes nothing. A status line without a number
// gives status 0 but is still framed like any other answer. The over-long status line has no line
// end at all, so only the length limit can reject it.
const AnswerCase ANSWER_CASES[] = {
    {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
    {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", 200, "hi"},
    {"chunked with extension",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\n0\r\n\r\n", 200, "hello"},
    {"several chunks, hex sizes",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n", 200,
     "abc0123456789"},
    {"chunked wins over a length",
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", 200, "ab"},
    {"trailer after the last chunk",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nContent-Length: 9\r\n\r\n", 200, "ab"},
    {"100 then 200",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", 200, "body"},
    {"204 without a length", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
    {"no length ends at the blank line", "HTTP/1.1 200 OK\r\nServer: raw\r\n\r\n", 200, ""},
    {"unknown headers ignored", "HTTP/1.1 404 Not Found\r\ncontent-length: 7\r\nX-A: b\r\n\r\n", 404, ""},
    {"status line without a space", "HTTP/1.1\r\nContent-Length: 2\r\n\r\nno", 603, ""},
    {"status without a number", "HTTP/1.1 OK\r\n\r\n", 0, ""},
    {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 603, ""},
    {"unparsable length", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", 603, ""},
    {"empty length", "HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", 603, ""},
    {"length beyond the cap", "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n", 603, ""},
    {"length beyond any integer", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", 603, ""},
    {"negative chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n", 603, ""},
    {"unparsable chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 603, ""},
    {"empty chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n\r\n", 603, ""},
    {"chunk beyond the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4000001\r\n", 603, ""},
    {"over-long header line", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(HTTP_MAX_LINE, 'a') + "\r\n\r\n", 603, ""},
    {"over-long status line", "HTTP/1.1 200 " + std::string(HTTP_MAX_LINE, 'K'), 603, ""},
};

TEST_F(HttpAnswer, Framing) {
    std::vector<RawStep> script;
    // Answers are matched to requests by position alone, so this loop and the one below must walk
    // the table in the same order. Closing after each one keeps unread bytes of a rejected answer
    // out of the next case.
    for (const AnswerCase& c : ANSWER_CASES) script.push_back(reply_and_close(c.bytes));
    serve(script);
    for (const AnswerCase& c : ANSWER_CASES) {
        const Answer a = get("/");
        EXPECT_EQ(a.status, c.status) << c.name;
        // A rejected answer may already have delivered part of its body, so only its status is
        // compared.
        if (c.status != 603) {
            EXPECT_EQ(a.body, c.body) << c.name;
        }
    }
}

// On a kept connection the next answer is read from where the last one ended, which
// shows that each answer ended exactly at its last byte.
TEST_F(HttpAnswer, EachAnswerEndsAtItsLastByte) {
    // Rejected answers are left out, since they have no known last byte from which the next answer
    // could be read.
    std::vector<RawStep> script;
    for (const AnswerCase& c : ANSWER_CASES)
        if (c.status != 603) script.push_back(reply(c.bytes));
    // Without this extra answer, a wrong end of the last table case would go unnoticed.
    script.push_back(reply(ok_answer("last")));
    serve(script);
    HttpRequest* req = nullptr;
    for (const AnswerCase& c : ANSWER_CASES) {
        if (c.status == 603) continue;
        // The first call gets a null pointer and makes the record. Later calls hand the same
        // record back, which is what keeps the connection.
        req = http_start(req, url("/").c_str(), nullptr, 0, 1);
        const Answer a = finish(req);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body, c.body) << c.name;
    }
    req = http_start(req, url("/").c_str(), nullptr, 0, 1);
    EXPECT_EQ(finish(req).body, "last");
    http_close(req);
    // A quiet reconnect would start at a fresh answer and hide a framing mistake, so every request
    // must have come on the first connection.
    for (const RawRequest& r : requests()) EXPECT_EQ(r.connection, 0);
}

TEST_F(HttpAnswer, AnswerArrivingInPiecesAcrossPolls) {
    // Hex 1000 is 4096 bytes, as much as one poll reads, so the headers, the chunk and its end
    // cannot all arrive in one poll.
    serve({reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("1000\r\n") +
            std::string(4096, 'q') + "\r\n1\r\nz\r\n0\r\n\r\n")});
    const Answer a = get("/");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, std::string(4096, 'q') + "z");
}

TEST_F(HttpAnswer, EndlessHeadersFail) {
    // Each header line is valid by itself and the blank line does not come, so the headers as a
    // whole need a limit.
    serve({reply_then_endless("HTTP/1.1 200 OK\r\n", "X-Header: value\r\n")});
    EXPECT_EQ(get("/").status, HTTP_MALFORMED_RESPONSE);
}

TEST_F(HttpAnswer, EndlessLineFails) {
    // "f" is a valid hex digit, so the size line can only fail by growing too long.
    serve({reply_then_endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "f")});
    EXPECT_EQ(get("/").status, HTTP_MALFORMED_RESPONSE);
}

TEST_F(HttpAnswer, EndlessInterimAnswersFail) {
    // Each interim answer is complete and would simply be skipped, so their number or size must be
    // bounded too.
    serve({reply_then_endless("", "HTTP/1.1 100 Continue\r\n\r\n")});
    EXPECT_EQ(get("/").status, HTTP_MALFORMED_RESPONSE);
}

TEST_F(HttpAnswer, EndlessChunkedBodyStopsAtTheCap) {
    // The size is written in hex: 10000 stands for the 65536 bytes that follow.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
    serve({reply_then_endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunk)});
    const Answer a = get("/");
    EXPECT_EQ(a.status, HTTP_MALFORMED_RESPONSE);
    // The body is filled exactly to the cap and still handed over, although the request failed.
    EXPECT_EQ(a.body.size(), static_cast<std::size_t>(HTTP_MAX_BODY));
}

TEST_F(HttpAnswer, ProgressShowsTheLengthAndTheBytesSoFar) {
    const std::string body(200000, 'p');
    serve({reply(ok_answer(body))});
    HttpRequest* req = http_start(nullptr, url("/").c_str(), nullptr, 0, 0);
    // Starting at -1 shows that the zeros checked below were really written by http_progress.
    int total = -1, received = -1, polls = 0;
    http_progress(req, &total, &received);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(received, 0);
    while (!http_poll(req)) {
        http_wait(req, 100);
        ++polls;
        http_progress(req, &total, &received);
        // The headers come before the body, so the total must be known as soon as one body byte is
        // counted.
        if (received > 0) {
            EXPECT_EQ(total, 200000);
        }
    }
    // The counts are read before finish, because a record that is not kept is used up by it.
    http_progress(req, &total, &received);
    EXPECT_EQ(total, 200000);
    EXPECT_EQ(received, 200000);
    // 200000 / 4096 gives 48 in whole numbers. At least 49 reads are needed, but the poll that
    // ends the loop is not counted.
    EXPECT_GE(polls, 200000 / HTTP_RECEIVE_CHUNK);  // at most one 4096-byte read per poll
    EXPECT_EQ(finish(req).body, body);
}

}  // namespace
