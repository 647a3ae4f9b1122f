// The service on the wire: the program's exact bytes (bare "\n" line ends, the
// boundary after a comma, raw code page 1251 bytes in the path) and ordinary CRLF
// requests of browsers and tools are all understood; bodies beyond the cap are
// refused before they are read; unknown paths are 404.
#include <gtest/gtest.h>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own, with the accounts
// and server of ServiceTest set up anew for each test.
class Wire : public ServiceTest {};

TEST_P(Wire, BareLineFeedsAndCrlfAreBothRequests) {
    const std::string sig = signature_of("alice", "alice-secret");
    const std::string program = client_get("localhost:8080", "/Login.api", "alice", "alice-secret");
    // If the client's bytes held a "\r", the first request would no longer cover bare line feeds,
    // so the test stops here.
    ASSERT_EQ(program.find('\r'), std::string::npos);
    const std::string crlf = "GET /Login.api HTTP/1.1\r\nHost: localhost:8080\r\nUser-Agent: curl/7.88.1\r\n"
                             "X-Auth-User: alice\r\nX-Auth-Hash: " + sig + "\r\nConnection: close\r\n\r\n";
    // HTTP/1.0 requires no Host header and closes after the answer by default, so neither Host nor
    // Connection is sent.
    const std::string http10 = "GET /Login.api HTTP/1.0\r\nX-Auth-User: alice\r\nX-Auth-Hash: " + sig + "\r\n\r\n";
    for (const std::string& request : {program, crlf, http10}) {
        Reply r = send(request);
        EXPECT_EQ(r.status, 200) << request;
        EXPECT_EQ(r.body, "OK") << request;
    }
}

TEST_P(Wire, TheProgramsMultipartAndABrowsersAreBothForms) {
    const TestWorld& w = test_world(0);
    // The program's: "multipart/form-data, boundary=X", lower-case disposition lines.
    Reply program = form("/Save.api",
                         {{"Name", "one"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                         "alice");
    // The answer is "OK " and the id. The check is fatal because the id is cut out from position 3
    // below and the second request depends on it.
    ASSERT_EQ(program.body.substr(0, 3), "OK ") << cp1251_to_utf8(program.body);
    const std::string id = program.body.substr(3);
    // A browser's: "; boundary=" quoted, capitalised headers, a preamble line.
    const std::string body = "preamble\r\n------x\r\nContent-Disposition: form-data; name=\"ID\"\r\n\r\n" + id +
                             "\r\n------x--\r\n";
    Reply browser = send("POST /Tags.api HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=\"----x\""
                         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(browser.status, 200);
    // A save that has just been stored carries no tags, so a correct answer is 200 with nothing in
    // it.
    EXPECT_EQ(browser.body, "");
}

TEST_P(Wire, RawCodePageBytesInTheTagPath) {
    const TestWorld& w = test_world(0);
    Reply up = form("/Save.api",
                    {{"Name", "t"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                    "alice");
    const std::string id = up.body.substr(3);
    const std::string op = "добавить"_cp1251;
    // The first letter is the single byte 0xE4 in code page 1251 but begins with 0xD0 in UTF-8, so
    // this proves that the path really carries code page bytes.
    ASSERT_EQ(static_cast<unsigned char>(op[0]), 0xE4);
    Reply r = form("/Tag.api?Op=" + op, {{"ID", id}, {"Tag", "песок"_cp1251}}, "bob");
    EXPECT_EQ(r.status, 200);
    // The tag comes back in the same code page, with no conversion to UTF-8 on the way out.
    EXPECT_EQ(r.body, std::string("OK ") + "песок"_cp1251);
}

TEST_P(Wire, KeptConnectionCarriesSeveralRequests) {
    RawConnection c(server_.port());
    ASSERT_TRUE(c.ok());
    for (int k = 0; k < 3; ++k) {
        const std::string search = client_get("localhost:8080", "/Search.api?Start=0&Count=16&t=30&Query=", "alice",
                                              "alice-secret", true);
        ASSERT_TRUE(c.send_bytes(search));
        RawAnswer a = c.read_answer();
        EXPECT_EQ(a.status, 200) << k;
        // On a connection that stays open the client cannot take its closing as the end of the
        // body, so the length has to be stated for the next answer to be found.
        EXPECT_NE(a.head.find("Content-Length: "), std::string::npos);
    }
}

TEST_P(Wire, OversizedBodyIsRefusedBeforeItIsSent) {
    RawConnection c(server_.port());
    // Only the headers go out, announcing 104857600 bytes, which is 100 * 1024 * 1024. A server
    // that waited for the body before judging its size would not answer here.
    ASSERT_TRUE(c.send_bytes("POST /Save.api HTTP/1.1\nHost: localhost:8080\nConnection: close\n"
                             "Content-type: multipart/form-data, boundary=0\nContent-Length: 104857600\n\n"));
    RawAnswer a = c.read_answer();  // no byte of the body was sent
    EXPECT_EQ(a.status, 413);
    EXPECT_EQ(a.body, "Слишком большой запрос"_cp1251);
}

TEST_P(Wire, BodyWithoutALengthIsRefused) {
    RawConnection c(server_.port());
    // A chunked body has no Content-Length, so its size cannot be held against the cap beforehand;
    // the refusal has to come from the headers, as no chunk follows.
    ASSERT_TRUE(c.send_bytes("POST /Save.api HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n"
                             "Content-Type: multipart/form-data; boundary=0\r\n\r\n"));
    EXPECT_EQ(c.read_answer().status, 411);
}

TEST_P(Wire, UnknownPathsMethodsAndTargets) {
    struct Case {
        std::string request;
        int status;
    };
    // Paths are matched with their case, so "/login.api" is unknown although "/Login.api" exists.
    // A known path with the wrong method gives 405 instead of 404. In "%zz" no hex digits follow
    // the percent sign, and the 70000 letters make the target too long.
    const Case cases[] = {
        {client_get("localhost:8080", "/Nothing.api"), 404},
        {client_get("localhost:8080", "/save"), 404},
        {client_get("localhost:8080", "/login.api"), 404},
        {client_get("localhost:8080", "/Save.api"), 405},
        {"DELETE /Save.api HTTP/1.1\nHost: h\nConnection: close\n\n", 405},
        {client_get("localhost:8080", "/Search.api?Query=%zz"), 400},
        {client_get("localhost:8080", "/Search.api?Query=" + std::string(70000, 'a')), 414},
    };
    // The message shows the first 60 characters, or the long target would flood the output.
    for (const Case& c : cases) EXPECT_EQ(send(c.request).status, c.status) << c.request.substr(0, 60);
}

// Each test runs once per row of SERVICE_BACKENDS, with the backend's name at the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, Wire, testing::ValuesIn(SERVICE_BACKENDS), backend_name);

}  // namespace
