// Accepting a download: only a payload with the release key's signature of exactly that
// program, version and architecture is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/update_accept.h"
#include "online/update_payload.h"

namespace {

// Holds one release as a test needs it: the key pair, the raw program, the packed payload that
// would be downloaded and the hex signature. The signature is made over the raw program and not
// over the payload, so a check has to unpack first.
struct Signed {
    uint8_t pub[RELEASE_PUBLIC_KEY_SIZE], sec[RELEASE_SECRET_KEY_SIZE];
    std::vector<uint8_t> program, payload;
    std::string signature;  // hex
};

// Each call makes a fresh key pair but the same 3000 program bytes, so two results for one id
// differ in their keys and signatures only. The checks are EXPECT because ASSERT can't be used in
// a function that returns a value.
Signed make_release(const ReleaseId& id) {
    Signed s;
    EXPECT_TRUE(release_keygen(s.pub, s.sec));
    for (int i = 0; i < 3000; ++i) s.program.push_back(static_cast<uint8_t>(i * 13));
    EXPECT_TRUE(update_pack(s.program.data(), s.program.size(), s.payload));
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    EXPECT_TRUE(release_sign(s.sec, id, s.program.data(), s.program.size(), sig));
    // The added newline makes the accepted case also prove that a line end after the hex digits
    // does no harm.
    s.signature = hex_encode(sig, sizeof sig) + "\n";
    return s;
}

// Signs with the secret key of s, so a refusal in the table comes from the differing id and not
// from the key.
std::string signature_for(const Signed& s, const ReleaseId& id, const std::vector<uint8_t>& program) {
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    EXPECT_TRUE(release_sign(s.sec, id, program.data(), program.size(), sig));
    return hex_encode(sig, sizeof sig);
}

TEST(UpdateAccept, OnlyTheSignedReleaseIsTaken) {
    const ReleaseId id{41, 4, "Linux64", "SSE2"};
    const Signed s = make_release(id);
    std::vector<uint8_t> program;
    std::string diagnostic;
    ASSERT_EQ(update_accept(s.payload.data(), s.payload.size(), s.signature, id, s.pub, program, diagnostic),
              UPDATE_ACCEPTED);
    EXPECT_EQ(program, s.program);
    EXPECT_EQ(diagnostic, "");

    const Signed other = make_release(id);  // another key pair
    std::vector<uint8_t> tampered_program = s.program;
    // Byte 1234 goes from 0xAA to 0xBA. The changed program is packed anew, so the payload unpacks
    // without error and only the signature can refuse it.
    tampered_program[1234] ^= 0x10;
    std::vector<uint8_t> tampered;
    ASSERT_TRUE(update_pack(tampered_program.data(), tampered_program.size(), tampered));
    std::string flipped = s.signature;
    // Puts another valid hex digit in place, so the text keeps its length and still decodes; the
    // refusal must come from the signature's value.
    flipped[7] = flipped[7] == '0' ? '1' : '0';
    const struct {
        const char* name;
        const std::vector<uint8_t>* payload;
        std::string signature;
        int result;
    } cases[] = {
        {"signed with another key", &s.payload, other.signature, UPDATE_BAD_SIGNATURE},
        {"signed for another version", &s.payload, signature_for(s, {41, 5, "Linux64", "SSE2"}, s.program),
         UPDATE_BAD_SIGNATURE},
        {"signed for an older version", &s.payload, signature_for(s, {41, 3, "Linux64", "SSE2"}, s.program),
         UPDATE_BAD_SIGNATURE},
        {"signed for another architecture", &s.payload, signature_for(s, {41, 4, "Windows32", "SSE"}, s.program),
         UPDATE_BAD_SIGNATURE},
        {"a tampered program", &tampered, s.signature, UPDATE_BAD_SIGNATURE},
        {"a damaged signature", &s.payload, flipped, UPDATE_BAD_SIGNATURE},
        {"no signature", &s.payload, "", UPDATE_BAD_SIGNATURE},
        {"a signature cut short", &s.payload, s.signature.substr(0, 100), UPDATE_BAD_SIGNATURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled before each call, so the check for an empty program proves that a refusal clears
        // what the caller passed in.
        program = {1, 2, 3};
        EXPECT_EQ(update_accept(c.payload->data(), c.payload->size(), c.signature, id, s.pub, program, diagnostic),
                  c.result);
        EXPECT_TRUE(program.empty());
        EXPECT_EQ(diagnostic, "Bad signature!\n");
    }
}

TEST(UpdateAccept, ABadPayloadIsRefusedBeforeTheSignature) {
    const ReleaseId id{41, 4, "Linux64", "SSE2"};
    const Signed s = make_release(id);
    std::vector<uint8_t> program;
    std::string diagnostic;
    // The signature is the right one, but 15 bytes are one too few for a payload, so the result
    // and the line must come from the payload check.
    EXPECT_EQ(update_accept(s.payload.data(), 15, s.signature, id, s.pub, program, diagnostic), UPDATE_BAD_PAYLOAD);
    EXPECT_EQ(diagnostic, "ZLen is not 16!\n");
    EXPECT_TRUE(program.empty());
}

}  // namespace
