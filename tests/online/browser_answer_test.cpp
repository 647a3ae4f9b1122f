// Reading search answers: results with and without the score column, TAG lines, the
// "OPEN " mark, the 21st result, short lines, and the URL encoding of queries and IDs.
#include "online/browser_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/cp1251.h"

namespace {

// Passes the length on its own, so the parser gets no promise of a closing zero byte. The same
// SearchAnswer may be handed in again, since a new parse replaces its contents.
int parse(const std::string& text, bool votes, SearchAnswer& out) {
    return parse_search_answer(reinterpret_cast<const uint8_t*>(text.data()), text.size(), votes, out);
}

// The return value is the number of results. Fields are split at single spaces and the name takes
// the rest of the line, so "Big sand pile" stays whole.
TEST(SearchAnswer, ResultLinesWithAndWithoutScores) {
    SearchAnswer a;
    EXPECT_EQ(parse("7a 1 3 0 anna Big sand pile\nQ2 0 0 2 bob x\n", false, a), 2);
    ASSERT_EQ(a.results.size(), 2u);
    EXPECT_EQ(a.results[0].id, "7a");
    EXPECT_EQ(a.results[0].published, 1);
    EXPECT_EQ(a.results[0].votes_up, 3);
    EXPECT_EQ(a.results[0].votes_down, 0);
    EXPECT_EQ(a.results[0].author, "anna");
    EXPECT_EQ(a.results[0].name, "Big sand pile");
    EXPECT_EQ(a.results[1].published, 0);
    EXPECT_EQ(a.results[1].votes_down, 2);
    EXPECT_FALSE(a.open_at_once);

    // With votes true a score stands between the published flag and the two vote counts: "1 -4 3
    // 7" gives published 1, score -4, up 3, down 7.
    EXPECT_EQ(parse("7a 1 -4 3 7 anna name\n", true, a), 1);
    EXPECT_EQ(a.results[0].score, -4);
    EXPECT_EQ(a.results[0].votes_up, 3);
    EXPECT_EQ(a.results[0].votes_down, 7);
    EXPECT_EQ(a.results[0].name, "name");
}

// TAG lines fill a.tags and don't count as results, so five lines here return 1.
TEST(SearchAnswer, TagLines) {
    SearchAnswer a;
    const std::string answer = "TAG вода 12\nTAG fire 3\nTAG broken\nTAG  5\n1 1 0 0 u n"_cp1251;
    EXPECT_EQ(parse(answer, false, a), 1);
    ASSERT_EQ(a.tags.size(), 3u) << "the line without a count is skipped";
    EXPECT_EQ(a.tags[0].name, "вода"_cp1251);
    EXPECT_EQ(a.tags[0].count, 12);
    EXPECT_EQ(a.tags[1].name, "fire");
    // The two spaces in "TAG  5" enclose an empty name, which is kept because a count follows.
    EXPECT_EQ(a.tags[2].name, "");
    EXPECT_EQ(a.tags[2].count, 5);

    // At most 256 tags are kept, in the order they came: of t0 to t299 the last one stored is
    // t255.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "TAG t" + std::to_string(i) + " " + std::to_string(300 - i) + "\n";
    EXPECT_EQ(parse(many, false, a), 0);
    ASSERT_EQ(a.tags.size(), 256u);
    EXPECT_EQ(a.tags[255].name, "t255");
}

// The mark is taken off before the fields are read, so the ID is "Zz9" and not "OPEN".
TEST(SearchAnswer, OpenLineOpensAtOnce) {
    SearchAnswer a;
    EXPECT_EQ(parse("OPEN Zz9 1 0 0 anna The one\n", false, a), 1);
    EXPECT_TRUE(a.open_at_once);
    EXPECT_EQ(a.results[0].id, "Zz9");
    EXPECT_EQ(a.results[0].name, "The one");
}

TEST(SearchAnswer, TwentyFirstResultSaysThereIsMore) {
    std::string answer;
    for (int i = 0; i < 25; ++i) answer += "id" + std::to_string(i) + " 1 0 0 u n" + std::to_string(i) + "\n";
    SearchAnswer a;
    EXPECT_EQ(parse(answer, false, a), 21);
    EXPECT_EQ(a.results.size(), 20u);
    EXPECT_EQ(a.results[19].id, "id19");

    answer.clear();
    for (int i = 0; i < 20; ++i) answer += "id" + std::to_string(i) + " 1 0 0 u n\n";
    EXPECT_EQ(parse(answer, false, a), 20);
}

// A line with too few fields ends the reading; good lines after it are not picked up, and results
// read before it stay.
TEST(SearchAnswer, ShortLineEndsTheReading) {
    struct Case {
        const char* answer;
        bool votes;
        int count;
    } cases[] = {
        {"", false, 0},
        {"a 1 0 0 u n\nb 1 0 0 u\nc 1 0 0 u n\n", false, 1},  // b has no name field
        {"a 1 0 0 u n\n\nc 1 0 0 u n\n", false, 1},          // an empty line
        {"a 1 0 0 u n", true, 0},                           // no score column
        {"a 1 0 0 u \n", false, 1},                         // an empty name is a name
        {"OPEN \n", false, 0},
        {"TAG x 1\n\n", false, 0},
    };
    for (const Case& c : cases) {
        SearchAnswer a;
        // The returned count and the stored results must agree; they differ only once there are
        // more than 20.
        EXPECT_EQ(parse(c.answer, c.votes, a), c.count) << c.answer;
        EXPECT_EQ(static_cast<int>(a.results.size()), c.count) << c.answer;
    }
}

TEST(SearchAnswer, OddBytesStayHarmless) {
    SearchAnswer a;
    // A CRLF answer, numbers that are not numbers or overflow, control bytes in names.
    EXPECT_EQ(parse("a x 99999999999 -99999999999 u\x08r name\x01\r\nTAG t\x0a\n", false, a), 1);
    // Text that is no number reads as 0, and numbers too big for an int stop at its limits.
    EXPECT_EQ(a.results[0].published, 0);
    EXPECT_EQ(a.results[0].votes_up, 2147483647);
    EXPECT_EQ(a.results[0].votes_down, -2147483647 - 1);
    // A control byte inside a field becomes a space, while the carriage return at the line's end
    // is dropped.
    EXPECT_EQ(a.results[0].author, "u r");
    EXPECT_EQ(a.results[0].name, "name ");
    const std::string long_name(1000, 'n');
    EXPECT_EQ(parse("a 1 0 0 u " + long_name, false, a), 1);
    // A name is cut to 255 bytes. This line also has no newline at its end and is still read.
    EXPECT_EQ(a.results[0].name.size(), 255u);
    // A null pointer counts as an empty answer whatever the size says, and it still clears the
    // result left by the parse before.
    EXPECT_EQ(parse_search_answer(nullptr, 10, false, a), 0);
    EXPECT_TRUE(a.results.empty());
}

// The first parse sets a tag, a result and the open mark, so the empty answer has something of
// each kind to clear.
TEST(SearchAnswer, EmptiesTheOldAnswerFirst) {
    SearchAnswer a;
    parse("TAG x 1\nOPEN a 1 0 0 u n\n", false, a);
    EXPECT_EQ(parse("", false, a), 0);
    EXPECT_TRUE(a.results.empty());
    EXPECT_TRUE(a.tags.empty());
    EXPECT_FALSE(a.open_at_once);
}

// Every byte but ASCII letters and digits becomes a percent sign and two uppercase hex digits,
// even "-", "_", "." and "~". Encoding goes byte by byte, so a CP1251 letter gives one group: "а"
// is %E0.
TEST(UrlEncoding, KeepsLettersAndDigitsAndEncodesTheRest) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {" user:anna", "%20user%3Aanna"},
        {"a-b_c.d~", "a%2Db%5Fc%2Ed%7E"},
        {"автор:x"_cp1251, "%E0%E2%F2%EE%F0%3Ax"},
        {"100%&=?#\n", "100%25%26%3D%3F%23%0A"},
        {"\xff", "%FF"},
    };
    for (const Case& c : cases) {
        // The URL starts out filled, which shows that the function appends and leaves the earlier
        // text alone.
        std::string url = "/Search.api?Query=";
        url_append_encoded(url, c.text.c_str());
        EXPECT_EQ(url, "/Search.api?Query=" + c.encoded);
    }
}

}  // namespace
