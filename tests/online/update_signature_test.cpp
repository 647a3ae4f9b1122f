// Release signatures: a signature holds for exactly the release it was made for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/update_signature.h"

namespace {

struct Keys {
    uint8_t pub[RELEASE_PUBLIC_KEY_SIZE];
    uint8_t sec[RELEASE_SECRET_KEY_SIZE];
};

// Every call gives an independent pair, which lets the test check a signature against a key that
// didn't make it.
Keys make_keys() {
    Keys k;
    EXPECT_TRUE(release_keygen(k.pub, k.sec));
    return k;
}

const std::vector<uint8_t> PROGRAM = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 9, 9, 9};

TEST(ReleaseSignature, HoldsForItsReleaseOnly) {
    const Keys keys = make_keys();
    const Keys other = make_keys();
    const ReleaseId id{41, 4, "Linux64", "SSE2"};
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    ASSERT_TRUE(release_sign(keys.sec, id, PROGRAM.data(), PROGRAM.size(), sig));
    EXPECT_TRUE(release_verify(keys.pub, id, PROGRAM.data(), PROGRAM.size(), sig));

    std::vector<uint8_t> tampered = PROGRAM;
    // Changes one bit of the first 9, making it 8; the length stays the same.
    tampered[8] ^= 1;
    std::vector<uint8_t> longer = PROGRAM;
    // A single zero at the end must matter too, so the length has to count and not just the bytes
    // up to it.
    longer.push_back(0);
    uint8_t flipped[RELEASE_SIGNATURE_SIZE];
    std::memcpy(flipped, sig, sizeof sig);
    flipped[10] ^= 0x40;
    // Each row changes one thing from the call that succeeded above: the key, one field of the id,
    // the program or the signature. A field left out of the signed message would make its row
    // verify.
    struct Case {
        const char* name;
        const uint8_t* key;
        ReleaseId id;
        const std::vector<uint8_t>* program;
        const uint8_t* sig;
    } cases[] = {
        {"another key", other.pub, id, &PROGRAM, sig},
        {"another minor version", keys.pub, {41, 5, "Linux64", "SSE2"}, &PROGRAM, sig},
        {"another major version", keys.pub, {42, 4, "Linux64", "SSE2"}, &PROGRAM, sig},
        {"another architecture", keys.pub, {41, 4, "Windows32", "SSE2"}, &PROGRAM, sig},
        {"another instruction set", keys.pub, {41, 4, "Linux64", "SSE"}, &PROGRAM, sig},
        {"a tampered program", keys.pub, id, &tampered, sig},
        {"a longer program", keys.pub, id, &longer, sig},
        {"a damaged signature", keys.pub, id, &PROGRAM, flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(release_verify(c.key, c.id, c.program->data(), c.program->size(), c.sig));
    }
}

TEST(ReleaseSignature, WordsThatCouldBlurTheMessageAreRefused) {
    const Keys keys = make_keys();
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    // The words are empty, hold a newline, space, "&", "=", "." or "/", or are too long: the last
    // has 26 + 7 = 33 characters, all letters and digits, so only its length can be at fault.
    // Signing must refuse them as well, not just the word check.
    for (const char* word : {"", "Linux64\nSSE2", "Linux 64", "Linux64&x=1", "../x",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(release_word_valid(word));
        EXPECT_FALSE(release_sign(keys.sec, {41, 4, word, "SSE2"}, PROGRAM.data(), PROGRAM.size(), sig));
    }
    EXPECT_TRUE(release_word_valid("Linux_64"));
    // Both words are valid here, so the refusal is due to the negative major version.
    EXPECT_FALSE(release_sign(keys.sec, {-1, 4, "Linux64", "SSE2"}, PROGRAM.data(), PROGRAM.size(), sig));
}

TEST(ReleaseSignature, HexRoundTripAndStrictReading) {
    const uint8_t bytes[4] = {0x00, 0xAB, 0x7F, 0xFF};
    EXPECT_EQ(hex_encode(bytes, 4), "00ab7fff");
    uint8_t back[4];
    // Reading accepts white space around the digits and both cases, while writing gives lower case
    // only.
    ASSERT_TRUE(hex_decode("  00AB7fff\n", back, 4));
    EXPECT_EQ(0, std::memcmp(back, bytes, 4));
    // The digits must fill the buffer exactly, so 7 or 10 of them fail, as does a space between
    // them. "0xab7fff" has the right 8 characters and fails on the "x" alone.
    for (const char* bad : {"00ab7ff", "00ab7fff00", "00ab 7fff", "00ab7ffg", "", "0xab7fff"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(hex_decode(bad, back, 4));
    }
}

}  // namespace
