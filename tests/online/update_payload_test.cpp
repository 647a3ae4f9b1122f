// Update payloads: the checks and their diagnostic lines, and a round trip.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "online/update_payload.h"

namespace {

using namespace std::string_literals;

// Takes a std::string because the payload literals contain zero bytes; with the s suffix they keep
// their full length instead of ending at the first zero.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// i * 7 alone would repeat every 256 bytes; i / 300 shifts the pattern slowly. Byte 300, for
// example, is 2100 + 1 = 2101, stored as 53.
std::vector<uint8_t> program_bytes() {
    std::vector<uint8_t> p(50000);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + i / 300);
    return p;
}

TEST(UpdatePayload, RoundTrip) {
    const std::vector<uint8_t> program = program_bytes();
    std::vector<uint8_t> payload, back;
    ASSERT_TRUE(update_pack(program.data(), program.size(), payload));
    ASSERT_EQ(0, std::memcmp(payload.data(), "BuTT", 4));
    // The length follows the magic with its low byte first: 50000 is 0xC350, so byte 4 is 0x50 and
    // byte 5 is 0xC3.
    EXPECT_EQ(payload[4] | payload[5] << 8 | payload[6] << 16 | payload[7] << 24, 50000);
    // Starts at a value other than BZ_OK, which is 0, so the check below proves that the call
    // wrote it.
    int bz = 1;
    ASSERT_EQ(update_unpack(payload.data(), payload.size(), back, &bz), UPDATE_PAYLOAD_OK);
    EXPECT_EQ(bz, BZ_OK);
    EXPECT_EQ(back, program);
    EXPECT_EQ(update_payload_diagnostic(UPDATE_PAYLOAD_OK, payload.data(), payload.size(), 0), "");
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> payload;
    int result;
    std::string diagnostic;
};

// The cases follow the order of the checks: size, magic, announced length, then the stream. Each
// payload is sound up to the check it should fail, so its result names that check alone.
std::vector<RefusedCase> refused_cases() {
    const std::vector<uint8_t> program = program_bytes();
    std::vector<uint8_t> good;
    update_pack(program.data(), program.size(), good);

    std::vector<RefusedCase> cases;
    EXPECT_EQ(bytes("BuTT\x10\0\0\0BZh9123"s).size(), 15u);
    cases.push_back({"15 bytes", bytes("BuTT\x10\0\0\0BZh9123"s), UPDATE_PAYLOAD_SHORT, "ZLen is not 16!\n"});
    cases.push_back({"empty", {}, UPDATE_PAYLOAD_SHORT, "ZLen is not 16!\n"});
    std::vector<uint8_t> magic = good;
    // The line prints the four bytes as signed values: 0xC0 is 192 - 256 = -64 and 0xFF is -1,
    // while 'u' is 117 and 0x7F is 127.
    magic[0] = 0xC0;
    magic[1] = 'u';
    magic[2] = 0xFF;
    magic[3] = 0x7F;
    cases.push_back({"wrong magic", magic, UPDATE_PAYLOAD_MAGIC, "Tmperr -64, 117, -1, 127\n"});
    // The stream itself stays intact, so only the announced length can cause the refusal.
    std::vector<uint8_t> huge = good;
    huge[7] = 0x20;  // 512 MiB and more
    cases.push_back({"announced length too large", huge, UPDATE_PAYLOAD_TOO_LARGE, "No res!\n"});
    std::vector<uint8_t> garbage = bytes("BuTT\x10\0\0\0this is no bzip2 stream"s);
    cases.push_back({"not bzip2", garbage, UPDATE_PAYLOAD_BZIP2,
                     "Провал распаковки: "_cp1251 + std::to_string(BZ_DATA_ERROR_MAGIC) + "!\n"});
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    cases.push_back({"stream cut short", cut, UPDATE_PAYLOAD_BZIP2,
                     "Провал распаковки: "_cp1251 + std::to_string(BZ_UNEXPECTED_EOF) + "!\n"});
    // The announced length becomes 0xC310, which is 49936 and so 64 less than the stream holds.
    // The unpacking must stop at the full buffer, not write past it.
    std::vector<uint8_t> small = good;
    small[4] = 0x10;  // announces 50000 - 0x40 + 0x10 bytes: the stream holds more
    small[5] = 0xC3;
    cases.push_back({"program longer than announced", small, UPDATE_PAYLOAD_BZIP2,
                     "Провал распаковки: "_cp1251 + std::to_string(BZ_OUTBUFF_FULL) + "!\n"});
    return cases;
}

TEST(UpdatePayload, RefusedPayloadsAndTheirLines) {
    for (const RefusedCase& c : refused_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> program = {1, 2, 3};
        int bz = 0;
        const int result = update_unpack(c.payload.data(), c.payload.size(), program, &bz);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(program.empty());
        EXPECT_EQ(update_payload_diagnostic(result, c.payload.data(), c.payload.size(), bz), c.diagnostic);
    }
}

// The announced length is an upper bound: a stream that ends early but properly is accepted, and
// the result is cut to its real size. Passing null for the bzip2 code is allowed.
TEST(UpdatePayload, ShorterProgramThanAnnouncedKeepsWhatTheStreamHolds) {
    const std::vector<uint8_t> program = program_bytes();
    std::vector<uint8_t> payload, back;
    ASSERT_TRUE(update_pack(program.data(), program.size(), payload));
    payload[5] = 0xD0;  // 53328 announced, 50000 in the stream
    ASSERT_EQ(update_unpack(payload.data(), payload.size(), back, nullptr), UPDATE_PAYLOAD_OK);
    EXPECT_EQ(back, program);
}

}  // namespace
