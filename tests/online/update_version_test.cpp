// The service's version answer and the comparison that decides whether an update is
// offered to this 41.3 build.
#include <gtest/gtest.h>

#include <string>

#include "online/update_version.h"

namespace {

struct AnswerCase {
    const char* body;
    int read;  // 1: two numbers read
    int major, minor;
    bool offered;  // newer than 41.3
};

constexpr AnswerCase ANSWERS[] = {
    {"41.3", 1, 41, 3, false},
    {"40.9", 1, 40, 9, false},
    {"41.4", 1, 41, 4, true},
    {"42.0", 1, 42, 0, true},
    {"41.10", 1, 41, 10, true},
    {" 41. 4\n", 1, 41, 4, true},   // white space before each number, as "%d.%d" reads
    {"41.4 beta", 1, 41, 4, true},  // anything after the numbers is ignored
    {"-1.5", 1, -1, 5, false},
    {"", 0, 0, 0, false},
    {"41", 0, 0, 0, false},
    {"41.", 0, 0, 0, false},
    {"41,4", 0, 0, 0, false},
    {"v41.4", 0, 0, 0, false},
    {"41 .4", 0, 0, 0, false},
    {"<html>404</html>", 0, 0, 0, false},
    {"99999999999.1", 0, 0, 0, false},  // too large for an int: not a number
};

TEST(VersionAnswer, ReadsTwoNumbersAndOffersOnlyNewer) {
    for (const AnswerCase& c : ANSWERS) {
        SCOPED_TRACE(c.body);
        const std::string body = c.body;
        int major = 0, minor = 0;
        const int read = parse_version_answer(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &major, &minor);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(read == 1 && version_is_newer(major, minor, 41, 3), c.offered);
    }
}

TEST(VersionAnswer, StopsAtTheEndOfTheBody) {
    const std::string body = "41.45";
    int major = 0, minor = 0;
    ASSERT_EQ(parse_version_answer(reinterpret_cast<const uint8_t*>(body.data()), 4, &major, &minor), 1);
    EXPECT_EQ(minor, 4);  // the fifth byte lies beyond the body
    EXPECT_EQ(parse_version_answer(nullptr, 0, &major, &minor), 0);
}

TEST(VersionAnswer, RequestsNameThisBuildsRelease) {
    EXPECT_STREQ(UPDATE_CHECK_PATH, "/Update.api?Action=CheckVersion");
#if defined(__linux__) && defined(__x86_64__)
    EXPECT_STREQ(UPDATE_DOWNLOAD_PATH, "/Update.api?Action=Download&Architecture=Linux64&InstructionSet=SSE2");
    EXPECT_STREQ(UPDATE_SIGNATURE_PATH, "/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2");
#endif
}

}  // namespace
