/*
 * Checks MD5 digests against known hex texts and against each other. md5_hex works in one call and
 * takes length 0 to mean a zero-terminated text. md5_begin, md5_add and md5_end, called in that
 * order, must give the same digest for bytes fed in pieces.
 */
#include "net/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Md5Case {
    const char* text;
    const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Md5Case RFC1321_SUITE[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321Suite) {
    for (const Md5Case& c : RFC1321_SUITE) {
        char hex[MD5_HEX_SIZE];
        md5_hex(hex, c.text, 0);
        EXPECT_STREQ(hex, c.hex) << '"' << c.text << '"';
    }
}

TEST(Md5, LengthCountsBytesPastAZero) {
    char with_zero[MD5_HEX_SIZE], text[MD5_HEX_SIZE];
    // The 7 bytes are abc, a zero and def, so a stop at the zero would give the digest of abc.
    md5_hex(with_zero, "abc\0def", 7);
    md5_hex(text, "abc", 0);
    EXPECT_STRNE(with_zero, text);
    md5_hex(text, "abcdef", 3);
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole) {
    const std::string text(1000, 'x');
    char whole[MD5_HEX_SIZE];
    md5_hex(whole, text.data(), text.size());
    Md5Context ctx;
    md5_begin(&ctx);
    // 63 is one short of MD5's 64-byte block, so piece and block ends drift apart: 15 full pieces
    // make 945 bytes and std::min cuts the last to 55.
    for (std::size_t at = 0; at < text.size(); at += 63)
        md5_add(&ctx, text.data() + at, std::min<std::size_t>(63, text.size() - at));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_end(&ctx, digest);
    char hex[MD5_HEX_SIZE];
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_STREQ(hex, whole);
}

}  // namespace
