// Signed requests and multipart forms: the boundary, the body, the headers and their
// order, and the exact request bytes.
#include "net/multipart.h"

#include <string>

#include "net/md5.h"
#include "tests/net/net_fixture.h"

namespace {

// A boundary for parts given as texts.
std::string boundary_of(std::vector<std::string> texts) {
    // The pointers lead into texts, which lives until the call is over. The lengths are passed
    // too, so zero bytes inside a part count as data.
    std::vector<const char*> names, parts;
    std::vector<int> plens;
    for (const std::string& t : texts) {
        names.push_back("Part");
        parts.push_back(t.data());
        plens.push_back(static_cast<int>(t.size()));
    }
    // The null name ends the list; the parts and lengths carry no end mark of their own.
    names.push_back(nullptr);
    return multipart_boundary(names.data(), parts.data(), plens.data());
}

struct BoundaryCase {
    std::vector<std::string> parts;
    std::string boundary;
};

// The order matters: among equally rare characters the earliest one here is expected, digits
// first, then capitals, then small letters.
constexpr char ALNUM[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Each boundary grows by the rarest next character until the text no longer occurs. In ALNUM alone
// every character occurs once, so the tie goes to "0"; it is followed by "1" but never by "0",
// which gives "00". With "0z" added, "0" occurs twice and "1" is the first that occurs once; "10"
// is nowhere in the data.
const BoundaryCase BOUNDARY_CASES[] = {
    {{"no zero digit here"}, "0"},
    {{"0123456789 lower case only"}, "A"},                    // every digit but no capital A
    {{"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, "a"},     // counted over all parts
    {{ALNUM}, "00"},                                          // a zero, never two in a row
    {{std::string(ALNUM) + "0z"}, "10"},                      // the zero is no longer the least
    {{std::string(ALNUM) + std::string(ALNUM).substr(1)}, "00"},
    {{std::string(ALNUM) + "00"}, "10"},
    {{"a0b0c0"}, "1"},
    {{""}, "0"},
    {{std::string("\0\x01\xff", 3)}, "0"},
    {{"0"}, "1"},
};

TEST(MultipartBoundary, ShortestLeastFrequentText) {
    for (const BoundaryCase& c : BOUNDARY_CASES) EXPECT_EQ(boundary_of(c.parts), c.boundary) << c.parts[0];
}

TEST(MultipartBoundary, NeverOccursInThePart) {
    // Letters and digits in uneven amounts, so that the greedy choice runs a few steps.
    uint32_t seed = 12345;
    for (int round = 0; round < 20; ++round) {
        std::string data;
        // The kinds go 1, 5, 9 and so on, and pass 62 from round 16 (65). Up to round 15 some
        // character is missing from the data, so a boundary of one character is enough; only the
        // last four rounds need more steps.
        const int kinds = 1 + round * 4;
        for (int i = 0; i < 20000; ++i) {
            // The fixed seed and the wrapping 32-bit arithmetic give the same data on each run.
            // The index comes from the high bits because the low bits of such a generator repeat
            // after a short period.
            seed = seed * 1103515245u + 12345u;
            data += ALNUM[(seed >> 16) % (kinds < 62 ? kinds : 62)];
        }
        const std::string b = boundary_of({data});
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(data.find(b), std::string::npos) << b;
        // The rarest of 62 characters occurs at most 20000 / 62 = 322 times, its rarest follower
        // at most 5 times, and the one after that not at all. Three characters are therefore
        // enough here, and the limit leaves one to spare.
        EXPECT_LE(b.size(), 4u);
    }
}

TEST(MultipartBody, FilePartsAndPlainFields) {
    // A colon splits a name into the field name and the file name, so "Data:save.bin" must come
    // out as name="Data"; filename="save.bin".
    const char* names[] = {"Name", "Data:save.bin", nullptr};
    const char* parts[] = {"My world", "\x01\x02\r\n\x03"};
    const int plens[] = {8, 5};
    // The boundary is given rather than computed, so the expected bytes are fixed. The second part
    // holds a line break of its own, which must pass through unchanged.
    const std::vector<uint8_t> body = multipart_body(names, parts, plens, "0");
    EXPECT_EQ(std::string(body.begin(), body.end()),
              "--0\r\nContent-transfer-encoding: binary\r\ncontent-disposition: form-data; name=\"Name\"\r\n\r\n"
              "My world\r\n"
              "--0\r\nContent-transfer-encoding: binary\r\ncontent-disposition: form-data; name=\"Data\"; "
              "filename=\"save.bin\"\r\n\r\n\x01\x02\r\n\x03\r\n"
              "--0--\r\n");
    // Without lengths every part is a zero-terminated text.
    const std::vector<uint8_t> texts = multipart_body(names, parts, nullptr, "0");
    // Neither part contains a zero byte, so the text lengths are again 8 and 5 and the two bodies
    // have the same size.
    EXPECT_EQ(texts.size(), body.size());
}

TEST(Signature, IsTheHexMd5OfUserDashHash) {
    char hash[MD5_HEX_SIZE], expected[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    md5_hex(hash, "secret", 0);
    // The signed text is the user, a dash and the hex digest of the password, not the password
    // itself.
    const std::string signed_text = std::string("ann-") + hash;
    md5_hex(expected, signed_text.c_str(), 0);
    http_signature(signature, "ann", hash);
    EXPECT_STREQ(signature, expected);
    // This fixed digest guards the test itself: signature and expected both come from md5_hex and
    // could go wrong in the same way and still match.
    EXPECT_EQ(std::string(hash), "5ebe2294ecd0e0f08eab7690d2a6ee69");
}

using HttpForm = RawServerTest;

TEST_F(HttpForm, SignedGetWithoutParts) {
    serve({reply(ok_answer("OK"))});
    char hash[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    md5_hex(hash, "secret", 0);
    http_signature(signature, "ann", hash);
    int status = 0, length = 0;
    // Without names there is no body, and the request goes out as a GET.
    const std::vector<uint8_t> body =
        http_post_form(url("/Login.api").c_str(), nullptr, nullptr, nullptr, "ann", hash, &status, &length);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(length, 2);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(requests().size(), 1u);
    // The head uses bare "\n" line ends. version_line() brings its own, so the last "\n" is the
    // blank line that closes the head.
    EXPECT_EQ(requests()[0].bytes, "GET /Login.api HTTP/1.1\nHost: " + host() + "\nX-Auth-User: ann\nX-Auth-Hash: " +
                                       signature + "\nConnection: close\n" + version_line() + "\n");
}

// The search's way: a polled request signed after http_start.
TEST_F(HttpForm, SignRequestAddsUserAndSignatureToAStartedRequest) {
    serve({reply(ok_answer("[]")), reply(ok_answer("[]")), reply(ok_answer("[]"))});
    char hash[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    md5_hex(hash, "secret", 0);
    http_signature(signature, "ann", hash);
    HttpRequest* req = http_start(nullptr, url("/Search.api").c_str(), nullptr, 0, 1);
    // The two headers are added to a request that http_start has prepared, ahead of the first
    // http_poll.
    EXPECT_EQ(http_sign_request(req, "ann", hash), 1);
    while (!http_poll(req)) http_wait(req, 100);
    EXPECT_EQ(finish(req).body, "[]");
    // The same record is started again after its answer was taken. A null hash is accepted and
    // leaves the user header alone, with no signature.
    http_start(req, url("/Search.api").c_str(), nullptr, 0, 1);
    EXPECT_EQ(http_sign_request(req, "ann", nullptr), 1);
    EXPECT_EQ(finish(req).status, 200);
    http_start(req, url("/Search.api").c_str(), nullptr, 0, 1);
    // A null user adds nothing, even with a hash, and still counts as success.
    EXPECT_EQ(http_sign_request(req, nullptr, hash), 1);
    // A line break in the user is refused with 0. The refusal leaves the started request as it
    // was: it still finishes with 200, and its bytes carry neither header.
    EXPECT_EQ(http_sign_request(req, "a\nb", hash), 0);
    EXPECT_EQ(finish(req).status, 200);
    http_close(req);
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 3u);
    const std::string start = "GET /Search.api HTTP/1.1\nHost: " + host() + "\n";
    EXPECT_EQ(seen[0].bytes, start + "X-Auth-User: ann\nX-Auth-Hash: " + signature + "\n" + version_line() + "\n");
    EXPECT_EQ(seen[1].bytes, start + "X-Auth-User: ann\n" + version_line() + "\n");
    EXPECT_EQ(seen[2].bytes, start + version_line() + "\n");
}

TEST_F(HttpForm, UserWithoutHashSendsOnlyTheUser) {
    serve({reply(ok_answer("")), reply(ok_answer(""))});
    const char* names[] = {"Name", nullptr};
    const char* parts[] = {"x"};
    int status = 0;
    http_post_form(url("/a").c_str(), nullptr, nullptr, nullptr, "ann", nullptr, &status, nullptr);
    // An empty hash must act like the null one above: no signature and no object list, although
    // this request has parts.
    http_post_form(url("/b").c_str(), names, parts, nullptr, "ann", "", &status, nullptr);
    EXPECT_EQ(status, 200);
    const std::vector<RawRequest> seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bytes, "GET /a HTTP/1.1\nHost: " + host() + "\nX-Auth-User: ann\nConnection: close\n" +
                                 version_line() + "\n");
    // The header order differs between the two kinds: the GET puts the user before "Connection:
    // close", the POST after it. The boundary is "0" because the only part, "x", has no zero
    // digit.
    EXPECT_NE(seen[1].bytes.find("\nConnection: close\nX-Auth-User: ann\nContent-type: multipart/form-data, "
                                 "boundary=0\nContent-Length: "),
              std::string::npos);
    EXPECT_EQ(seen[1].bytes.find("X-Auth-Objects"), std::string::npos);
    EXPECT_EQ(seen[1].bytes.find("X-Auth-Hash"), std::string::npos);
}

TEST_F(HttpForm, SignedMultipartPost) {
    serve({reply(ok_answer("OK 1234"))});
    char hash[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    md5_hex(hash, "pw", 0);
    http_signature(signature, "bob", hash);
    // The explicit length of 6 keeps the zero byte and what follows; built from the bare literal,
    // the string would end after "fuC".
    const std::string save("fuC\x00\x29\x01", 6);
    const char* names[] = {"Name", "Data:save.bin", "Thumb:thumb.bin", "Publish", nullptr};
    const char* parts[] = {"World 0", save.data(), "\x00\x00", "Public"};
    const int plens[] = {7, 6, 2, 6};
    int status = 0, length = 0;
    const std::vector<uint8_t> answer =
        http_post_form(url("/Save.api").c_str(), names, parts, plens, "bob", hash, &status, &length);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "OK 1234");
    // The only digit in the data is one "0".
    const std::string b = "1";
    // The expected body is written out by hand and not taken from multipart_body, so a change in
    // the format shows up here.
    const std::string body = "--" + b + "\r\nContent-transfer-encoding: binary\r\n" +
                             "content-disposition: form-data; name=\"Name\"\r\n\r\nWorld 0\r\n" +
                             "--" + b + "\r\nContent-transfer-encoding: binary\r\n" +
                             "content-disposition: form-data; name=\"Data\"; filename=\"save.bin\"\r\n\r\n" + save +
                             "\r\n" + "--" + b + "\r\nContent-transfer-encoding: binary\r\n" +
                             "content-disposition: form-data; name=\"Thumb\"; filename=\"thumb.bin\"\r\n\r\n" +
                             std::string(2, '\0') + "\r\n" + "--" + b + "\r\nContent-transfer-encoding: binary\r\n" +
                             "content-disposition: form-data; name=\"Publish\"\r\n\r\nPublic\r\n" + "--" + b +
                             "--\r\n";
    ASSERT_EQ(requests().size(), 1u);
    // X-Auth-Objects lists the field names in part order, without their file names:
    // "Data:save.bin" appears as Data. Content-Length covers the whole body, including the closing
    // boundary line.
    EXPECT_EQ(requests()[0].bytes, "POST /Save.api HTTP/1.1\nHost: " + host() +
                                       "\nConnection: close\nX-Auth-User: bob\nX-Auth-Objects: Name Data Thumb "
                                       "Publish\nX-Auth-Hash: " +
                                       signature + "\nContent-type: multipart/form-data, boundary=" + b +
                                       "\nContent-Length: " + std::to_string(body.size()) + "\n" + version_line() +
                                       "\n" + body);
}

TEST_F(HttpForm, NothingIsSentWhenANameOrTheUserIsUnsafe) {
    // With an empty script the server still records a complete request before it hangs up, so the
    // empty list at the end does show that none arrived.
    serve({});
    int status = 0, length = -1;
    // The quote would end the name="..." value early.
    const char* quoted[] = {"Na\"me", nullptr};
    const char* text[] = {"x"};
    http_post_form(url("/").c_str(), quoted, text, nullptr, nullptr, nullptr, &status, &length);
    EXPECT_EQ(status, HTTP_INTERNAL_CLIENT_ERROR);
    // The line feed would begin a header line of its own, so the call fails before sending.
    http_post_form(url("/").c_str(), nullptr, nullptr, nullptr, "ann\nX-Evil: 1", "h", &status, &length);
    EXPECT_EQ(status, HTTP_INTERNAL_CLIENT_ERROR);
    EXPECT_TRUE(requests().empty());
}

}  // namespace
