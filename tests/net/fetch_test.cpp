// tevrin-cli fetch against the raw server: its JSON lines, the body file, the signed
// and multipart forms it sends, the kept connection of --repeat, its exit statuses.
#include <algorithm>
#include <string>

#include "net/md5.h"
#include "net/multipart.h"
#include "tests/cli_support.h"
#include "tests/net/net_fixture.h"

namespace {

// Runs the fetch command against a scripted raw server and compares exact text at both ends: what
// the program prints and saves, and the bytes that reached the server. A test queues its answers
// with serve, runs the command in its folder, then reads requests(), which holds what arrived in
// order. Expected signatures and boundaries are computed with the net functions, so the tests
// check how a request is put together, not the hash itself. The usage cases queue no answer, as
// the command must stop before it reports any request.
std::string line(int status, const char* text, int length) {
    return "{\"status\": " + std::to_string(status) + ", \"text\": \"" + text + "\", \"length\": " +
           std::to_string(length) + "}\n";
}

class Fetch : public RawServerTest {
protected:
    // The folder the commands run in, so a bare name such as body.bin is found here afterwards.
    // The test framework builds a new fixture for each test, so no test sees another's files.
    TempFolder dir;
};

TEST_F(Fetch, GetWritesTheBodyAsRawBytes) {
    // The explicit 8 is needed because of the zero byte: 3 letters, 0, 1, 0xff, CR and LF. Without
    // it the string would end after "bin".
    const std::string body("bin\0\x01\xff\r\n", 8);
    serve({reply(ok_answer(body))});
    // The backslash keeps the command line from being cut at the &, and it must not reach the
    // server, as the expected request shows.
    const CliResult r = run_cli(dir, "fetch " + url("/Get.api?Op=save\\&ID=3") + " --out body.bin");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line(200, "OK", 8));
    EXPECT_EQ(read_text(dir / "body.bin"), body);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].bytes, "GET /Get.api?Op=save&ID=3 HTTP/1.1\nHost: " + host() + "\nConnection: close\n" +
                                       version_line() + "\n");
}

TEST_F(Fetch, RepeatKeepsOneConnection) {
    serve({reply(ok_answer("1")), reply(ok_answer("22")), reply(ok_answer("333"))});
    // Each answer goes to the same file, so only the third body may remain.
    const CliResult r = run_cli(dir, "fetch " + url("/Search.api") + " --repeat 3 --out last.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line(200, "OK", 1) + line(200, "OK", 2) + line(200, "OK", 3));
    EXPECT_EQ(read_text(dir / "last.txt"), "333");
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 3u);
    for (const RawRequest& q : seen) {
        // The server numbers its connections from 0. A reconnect would show up as 1.
        EXPECT_EQ(q.connection, 0);
        EXPECT_EQ(q.bytes, "GET /Search.api HTTP/1.1\nHost: " + host() + "\n" + version_line() + "\n");
    }
}

TEST_F(Fetch, AnyStatusBut200ExitsWith1) {
    serve({reply(ok_answer("1")), reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")});
    const CliResult r = run_cli(dir, "fetch " + url("/") + " --repeat 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, line(200, "OK", 1) + line(404, "Not Found", 0));
    // The .invalid domain is reserved and does not resolve, so this run fails before any
    // connection and the client supplies status 604 itself.
    const CliResult bad_proxy = run_cli(dir, "fetch " + url("/") + " --proxy no-such-proxy.invalid");
    EXPECT_EQ(bad_proxy.status, 1);
    EXPECT_EQ(bad_proxy.out, line(604, "Network Not Available", 0));
}

TEST_F(Fetch, SignedGetWithUserAndPassword) {
    serve({reply(ok_answer("OK")), reply(ok_answer("OK"))});
    char hash[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    // The order matters: the password is hashed first, and the signature is then made from the
    // user name and that hash text.
    md5_hex(hash, "pass word", 0);
    http_signature(signature, "ann", hash);
    EXPECT_EQ(run_cli(dir, "fetch " + url("/Login.api") + " --user ann --password 'pass word'").status, 0);
    // A user without a password is still named in the request, but the hash line is left out.
    EXPECT_EQ(run_cli(dir, "fetch " + url("/Login.api") + " --user ann").status, 0);
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, "GET /Login.api HTTP/1.1\nHost: " + host() + "\nX-Auth-User: ann\nX-Auth-Hash: " +
                                 signature + "\nConnection: close\n" + version_line() + "\n");
    EXPECT_EQ(seen[1].bytes, "GET /Login.api HTTP/1.1\nHost: " + host() + "\nX-Auth-User: ann\nConnection: close\n" +
                                 version_line() + "\n");
}

TEST_F(Fetch, FormWithTextAndFileParts) {
    serve({reply(ok_answer("OK 5"))});
    // 8 bytes again with a zero inside, to show that a file part is sent by its length and not as
    // text.
    const std::string save("fuC\x29\x00\x01zz", 8);
    write_text(dir / "world.save", save);
    char hash[MD5_HEX_SIZE];
    md5_hex(hash, "pw", 0);
    const CliResult r = run_cli(dir, "fetch " + url("/Save.api") +
                                         " --part 'Name=My tower' --part-file Data:save.bin=world.save"
                                         " --part Publish=Public --user bob --password pw --out answer.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line(200, "OK", 4));
    EXPECT_EQ(read_text(dir / "answer.txt"), "OK 5");
    // These arrays must follow the order of the part options, because body and boundary are
    // derived from them. The names end with a null pointer, and the lengths cover the zero byte in
    // the file part. The name keeps its ":save.bin" here, while X-Auth-Objects lists only "Data".
    const char* names[] = {"Name", "Data:save.bin", "Publish", nullptr};
    const char* parts[] = {"My tower", save.data(), "Public"};
    const int plens[] = {8, 8, 6};
    const std::string boundary = multipart_boundary(names, parts, plens);
    const std::vector<uint8_t> body = multipart_body(names, parts, plens, boundary);
    char signature[MD5_HEX_SIZE];
    http_signature(signature, "bob", hash);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].bytes, "POST /Save.api HTTP/1.1\nHost: " + host() +
                                       "\nConnection: close\nX-Auth-User: bob\nX-Auth-Objects: Name Data Publish\n"
                                       "X-Auth-Hash: " + signature + "\nContent-type: multipart/form-data, boundary=" +
                                       boundary + "\nContent-Length: " + std::to_string(body.size()) + "\n" +
                                       version_line() + "\n" + std::string(body.begin(), body.end()));
}

TEST_F(Fetch, PartsWithoutUserAreAnUnsignedForm) {
    serve({reply(ok_answer(""))});
    EXPECT_EQ(run_cli(dir, "fetch " + url("/Tag.api") + " --part ID=7").status, 0);
    ASSERT_EQ(requests().size(), 1u);
    // Content-type directly after Connection shows that no X-Auth line was sent. The rest of the
    // request is not compared.
    EXPECT_TRUE(requests()[0].bytes.starts_with("POST /Tag.api HTTP/1.1\nHost: " + host() +
                                                "\nConnection: close\nContent-type: multipart/form-data, boundary=0\n"));
}

struct UsageCase {
    const char* args;
    const char* problem;  // part of the one line on the error stream
};

constexpr UsageCase USAGE_CASES[] = {
    {"", "needs a URL"},
    {"--repeat 2", "needs a URL"},
    {"http://h/ --repeat 0", "--repeat"},
    {"http://h/ --repeat x", "--repeat"},
    {"http://h/ --part NoEquals", "NAME=VALUE"},
    {"http://h/ --part =x", "NAME=VALUE"},
    {"http://h/ --part-file Data=missing.file", "cannot read"},
    {"http://h/ --password pw", "--password needs --user"},
    {"http://h/ --user ann --repeat 2", "--repeat"},
    {"http://h/ --part A=1 --repeat 2", "--repeat"},
    {"http://h/ --speed 3", "unknown option"},
    {"http://h/ extra", "unexpected argument"},
    {"http://h/ --out", "needs a value"},
};

TEST_F(Fetch, BadUsageExitsWith2AndOneLine) {
    for (const UsageCase& c : USAGE_CASES) {
        const CliResult r = run_cli(dir, std::string("fetch ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.args << ": " << r.err;
        // Exactly one line end means the message is not followed by a longer help text.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // Asking for help is no usage error, so it ends with 0 and not 2.
    EXPECT_EQ(run_cli(dir, "fetch --help").status, 0);
}

}  // namespace
