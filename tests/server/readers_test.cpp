// The service's readers of request bytes and its text rules, in-process: tables of
// inputs as the program, browsers and broken peers send them.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/cp1251.h"
#include "server/multipart.h"
#include "server/query_string.h"
#include "server/text_rules.h"
#include "server/urlencoded.h"

namespace {

using namespace std::string_literals;

// Feeds byte strings straight to the parsers and text rules, with no server or socket between.
// Each parser takes a pointer and a length, returns a PARSE_ code and fills a Fields or Target
// given by the caller; the tests look into that result only after PARSE_OK. Most inputs stand in
// tables, one row a case, and each row gets a fresh result object, so no case sees the fields of
// another.
TEST(Multipart, BoundaryFromTheContentType) {
    struct Case {
        const char* type;
        const char* boundary;
    };
    const Case cases[] = {
        {"multipart/form-data, boundary=0", "0"},              // the program's
        {"multipart/form-data; boundary=----WebKit1", "----WebKit1"},
        {"Multipart/Form-Data; BOUNDARY=\"a b\"", "a b"},
        {"multipart/form-data; charset=utf-8; boundary=x", "x"},
        {"multipart/form-data", ""},
        {"multipart/form-data; boundary=", ""},
        {"multipart/mixed; boundary=x", ""},
        {"application/x-www-form-urlencoded", ""},
        {"multipart/form-data; boundary=\x01", ""},
    };
    // An empty string is the refusal, so no separate error is checked. The type and the word
    // "boundary" match in any case, a comma serves as well as a semicolon, and quotes are taken
    // off: BOUNDARY="a b" gives a b.
    for (const Case& c : cases) EXPECT_EQ(multipart_boundary(c.type), c.boundary) << c.type;
    // 70 characters is the longest boundary that the multipart standard allows; 71 is refused
    // whole, not cut to 70.
    EXPECT_EQ(multipart_boundary("multipart/form-data; boundary=" + std::string(70, 'b')), std::string(70, 'b'));
    EXPECT_EQ(multipart_boundary("multipart/form-data; boundary=" + std::string(71, 'b')), "");
}

TEST(Multipart, TheProgramsBody) {
    // Byte for byte as the program builds it: boundary "0A" because the data hold "0".
    const std::string body =
        "--0A\r\nContent-transfer-encoding: binary\r\ncontent-disposition: form-data; name=\"Name\"\r\n\r\n"
        "x0\r\n--0\r\n"
        "--0A\r\nContent-transfer-encoding: binary\r\ncontent-disposition: form-data; name=\"Data\"; "
        "filename=\"save.bin\"\r\n\r\n\r\n\x00\xFF\r\n"
        "--0A\r\nContent-transfer-encoding: binary\r\ncontent-disposition: form-data; name=\"Empty\"\r\n\r\n\r\n"
        "--0A--\r\n"s;
    // The body literal ends in the s suffix, so its length counts the zero byte inside "Data"; as
    // a plain C string it would end there.
    Fields f;
    ASSERT_EQ(parse_multipart(body.data(), body.size(), "0A", f), PARSE_OK);
    ASSERT_EQ(f.list.size(), 3u);
    EXPECT_EQ(f.list[0].name, "Name");
    // Only the whole "\r\n--0A" ends a value. Here "\r\n--0" is followed by "\r", not "A", so it
    // stays in the data, and the CRLF before the real delimiter does not.
    EXPECT_EQ(f.list[0].value, "x0\r\n--0");
    EXPECT_EQ(f.list[1].name, "Data");
    EXPECT_EQ(f.list[1].filename, "save.bin");
    // The length 4 is given because the literal holds a zero byte; without it the expected value
    // would be just "\r\n".
    EXPECT_EQ(f.list[1].value, std::string("\r\n\x00\xFF", 4));
    EXPECT_EQ(f.value("Empty"), "");
    // An empty field still counts as sent, which the empty value alone would not show.
    EXPECT_TRUE(f.has("Empty"));
    // Field names are matched with case: "Name" is in the body, "name" is not.
    EXPECT_FALSE(f.has("name"));
}

TEST(Multipart, BrokenBodies) {
    struct Case {
        std::string body;
        int result;
    };
    const std::string part = "--B\r\ncontent-disposition: form-data; name=\"a\"\r\n\r\nv\r\n";
    std::string many;
    // The <= makes MAX_FIELDS + 1 parts, one over the limit.
    for (int k = 0; k <= MAX_FIELDS; ++k) many += part;
    // Text before the first delimiter is skipped and the CRLF after the closing one is optional,
    // but the closing "--" is not: a body that stops at "--B" may have been cut short.
    const Case cases[] = {
        {part + "--B--\r\n", PARSE_OK},
        {"preamble\r\n" + part + "--B--", PARSE_OK},
        {part, PARSE_BAD},                                                        // no closing delimiter
        {part + "--B", PARSE_BAD},
        {"--B\r\ncontent-disposition: form-data\r\n\r\nv\r\n--B--", PARSE_BAD},  // no name
        {"--B\r\ncontent-disposition: form-data; name=\"a\"\r\nv\r\n--B--", PARSE_BAD},  // headers never end
        {"--B\r\ncontent-disposition: form-data; name=\"a\"\r\n\r\nv--B--", PARSE_BAD},  // no CRLF before
        {"", PARSE_BAD},
        {"--C\r\n", PARSE_BAD},
        {many + "--B--", PARSE_TOO_MANY},
    };
    for (const Case& c : cases) {
        Fields f;
        // The message shows 80 bytes at most, since the last row is very long.
        EXPECT_EQ(parse_multipart(c.body.data(), c.body.size(), "B", f), c.result) << c.body.substr(0, 80);
    }
}

TEST(Urlencoded, PairsAndEscapes) {
    struct Case {
        const char* text;
        int result;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // Pairs split at "&" and then at the first "=", so "x=1=2" gives the value "1=2". In
    // "a&&b=&=c" the empty piece gives no field, while "=c" gives one with an empty name. Escapes
    // take hex digits of either case and yield raw bytes, with no check of the encoding.
    const Case cases[] = {
        {"user=bob&password=a+b%20c&password2=%E0%c0", PARSE_OK,
         {{"user", "bob"}, {"password", "a b c"}, {"password2", "\xE0\xC0"}}},
        {"a&&b=&=c", PARSE_OK, {{"a", ""}, {"b", ""}, {"", "c"}}},
        {"x=1=2", PARSE_OK, {{"x", "1=2"}}},
        {"raw=\xE4\xEE", PARSE_OK, {{"raw", "\xE4\xEE"}}},
        {"", PARSE_OK, {}},
        {"a=%", PARSE_BAD, {}},
        {"a=%4", PARSE_BAD, {}},
        {"a=%G0", PARSE_BAD, {}},
        {"%zz=1", PARSE_BAD, {}},
    };
    for (const Case& c : cases) {
        Fields f;
        ASSERT_EQ(parse_urlencoded(c.text, std::strlen(c.text), f), c.result) << c.text;
        // After a refusal nothing is promised about the fields, so they are not compared.
        if (c.result != PARSE_OK) continue;
        ASSERT_EQ(f.list.size(), c.pairs.size()) << c.text;
        for (std::size_t k = 0; k < c.pairs.size(); ++k) {
            EXPECT_EQ(f.list[k].name, c.pairs[k].first) << c.text;
            EXPECT_EQ(f.list[k].value, c.pairs[k].second) << c.text;
        }
    }
    std::string many;
    // Repeated names are counted one by one, so MAX_FIELDS + 1 pairs all called "a" are too many.
    for (int k = 0; k <= MAX_FIELDS; ++k) many += "a=1&";
    Fields f;
    EXPECT_EQ(parse_urlencoded(many.data(), many.size(), f), PARSE_TOO_MANY);
}

TEST(Target, PathAndQuery) {
    struct Case {
        std::string raw;
        int result;
        const char* path;
        const char* name;
        std::string value;
    };
    // The path keeps its escapes ("/a%20b") while query values are decoded (%3A becomes ":"). A
    // full URL loses its scheme and host, but must have a path after them.
    const Case cases[] = {
        {"/Tag.api?Op=" + std::string("добавить"_cp1251), PARSE_OK, "/Tag.api", "Op", "добавить"_cp1251},
        {"/Search.api?Start=0&Count=16&t=30&Query=%E0%E2%F2%EE%F0%3Abob", PARSE_OK, "/Search.api", "Query",
         std::string("автор"_cp1251) + ":bob"},
        {"http://localhost:8080/Get.api?Op=thumb&ID=12", PARSE_OK, "/Get.api", "ID", "12"},
        {"/Login.api", PARSE_OK, "/Login.api", "", ""},
        {"/a%20b?x=1", PARSE_OK, "/a%20b", "x", "1"},
        {"/?", PARSE_OK, "/", "", ""},
        {"", PARSE_BAD, "", "", ""},
        {"Login.api", PARSE_BAD, "", "", ""},
        {"http://host", PARSE_BAD, "", "", ""},
        {"/Search.api?Query=%", PARSE_BAD, "", "", ""},
    };
    for (const Case& c : cases) {
        Target t;
        ASSERT_EQ(parse_target(c.raw.data(), c.raw.size(), t), c.result) << c.raw;
        if (c.result != PARSE_OK) continue;
        EXPECT_EQ(t.path, c.path) << c.raw;
        // Rows with an empty name check the path alone.
        if (c.name[0]) {
            EXPECT_EQ(t.query.value(c.name), c.value) << c.raw;
        }
    }
}

TEST(TextRules, NamesTagsAndIds) {
    // The longest name here has 31 characters; the refused one of digits has 32.
    for (const char* ok : {"a", "Bob_1-x", "0123456789012345678901234567890"}) EXPECT_TRUE(valid_user_name(ok)) << ok;
    for (const char* bad : {"", "a b", "a:b", "a'b", "\xE0", "01234567890123456789012345678901"})
        EXPECT_FALSE(valid_user_name(bad)) << bad;
    // Each byte below 0x20 becomes one space, so "\r\t" gives two; 0x7F and above stay. The
    // literal is split after \x1F because the "d" would be read as a third hex digit.
    EXPECT_EQ(clean_save_name("a\nb\r\tc\x1F" "d\x7F\xE0"), "a b  c d\x7F\xE0");
    EXPECT_EQ(clean_save_name(std::string(70, 'x')), std::string(63, 'x'));
    for (const char* ok : {"x", "песок"_cp1251, "'--", "0123456789012345678901234567890"})
        EXPECT_TRUE(valid_tag(ok)) << ok;
    // Unlike a save name, a tag with a bad byte is refused, not mended, and 0x7F counts as bad.
    for (const char* bad : {"", "a b", "a\tb", "a\x7F", "01234567890123456789012345678901"})
        EXPECT_FALSE(valid_tag(bad)) << bad;
    // Ё, Ї and Ґ lie outside the block А-Я in CP1251 and at other distances from their small
    // letters (Ґ is 0xA5, ґ is 0xB4), so adding 32 does not fold them.
    EXPECT_EQ(fold_case("AbC ПЕСОК Ёж Її Ґ"_cp1251), "abc песок ёж її ґ"_cp1251);
    int64_t id = 0;
    EXPECT_TRUE(parse_save_id("1", id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(parse_save_id("999999999999999999", id));
    // The last row has 19 digits and would fit in int64_t, yet it is refused, while 18 nines pass.
    // Zero, signs, spaces and leading zeros are refused too, so an id has one spelling.
    for (const char* bad : {"", "0", "01", "1a", "-1", " 1", "1234567890123456789"})
        EXPECT_FALSE(parse_save_id(bad, id)) << bad;
    EXPECT_EQ(save_id_text(42), "42");
    EXPECT_EQ(role_from_text("moderator"), ROLE_MODERATOR);
    // Role names are matched with case, and -1 means no such role.
    EXPECT_EQ(role_from_text("Admin"), -1);
    EXPECT_STREQ(role_text(ROLE_ADMIN), "admin");
}

}  // namespace
