// The web gallery's pages as bytes: published saves only, texts converted to UTF-8 and
// escaped, thumbnails as PNG at two sizes, search, pages, unknown IDs.
#include <gtest/gtest.h>

#include <png.h>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

class Gallery : public ServiceTest {
protected:
    // Publishes a save through the same form call for each test and returns its ID, which is what
    // follows the three characters of "OK " in the reply: "OK 12" gives "12". The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string upload(const std::string& user, const std::string& name, const char* publish = "Public") {
        const TestWorld& w = test_world(0);
        Reply r = form("/Save.api",
                       {{"Name", name}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", publish}},
                       user);
        EXPECT_EQ(r.body.substr(0, 3), "OK ") << r.body;
        return r.body.substr(3);
    }
    // Compares raw bytes, so expected text must be given as UTF-8 and with its HTML escapes.
    static bool has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }
};

// Width and height of a PNG picture, or 0 x 0 when it does not read.
std::pair<int, int> png_size(const std::string& bytes) {
    // The libpng simplified API needs the struct zeroed and its version set before the first read
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {0, 0};
    std::pair<int, int> size(static_cast<int>(image.width), static_cast<int>(image.height));
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    image.format = PNG_FORMAT_RGB;
    // The header already gives the size; decoding the pixels as well makes a picture with a good
    // header but unreadable data come back as 0 x 0.
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    return read ? size : std::pair<int, int>(0, 0);
}

TEST_P(Gallery, FrontPageListsPublishedSavesEscaped) {
    const std::string evil = upload("alice", "<img src=x onerror=alert(1)>");
    // Goes up in code page 1251, while the checks below look for UTF-8, so they pass only if the
    // server converts it.
    const std::string russian = upload("bob", "Вода и \"песок\""_cp1251);
    const std::string hidden = upload("bob", "secret plans", "Private");
    ASSERT_EQ(form("/Tag.api?Op=" + std::string("добавить"_cp1251), {{"ID", russian}, {"Tag", "пляж"_cp1251}}, "alice")
                  .body.substr(0, 2),
              "OK");
    // This single vote gives both the "+1 / −0" text and the lead over the save without votes.
    ASSERT_EQ(form("/Vote.api", {{"ID", russian}, {"Action", "+"}}, "alice").body, "OK");

    Reply front = get("/");
    EXPECT_EQ(front.status, 200);
    const std::string& page = front.body;
    EXPECT_FALSE(has(page, "<img src=x")) << page;
    EXPECT_TRUE(has(page, "&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_TRUE(has(page, "Вода и &quot;песок&quot;"));
    EXPECT_TRUE(has(page, "<span class=\"tag\">пляж</span>"));
    EXPECT_TRUE(has(page, "+1 / −0"));
    EXPECT_TRUE(has(page, "/thumb/" + evil + ".png"));
    EXPECT_TRUE(has(page, "href=\"/register\""));
    EXPECT_FALSE(has(page, "secret plans"));
    // Most votes first.
    EXPECT_LT(page.find("save-" + russian), page.find("save-" + evil));

    Reply one = get("/save/" + russian);
    EXPECT_EQ(one.status, 200);
    EXPECT_TRUE(has(one.body, "<h1 class=\"name\">Вода и &quot;песок&quot;</h1>"));
    EXPECT_TRUE(has(one.body, "/Get.api?Op=save&amp;ID=" + russian));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary save.
    EXPECT_TRUE(get("/Get.api?Op=save&ID=" + russian).body == test_world(0).save);

    EXPECT_EQ(png_size(get("/thumb/" + evil + ".png").body), std::make_pair(153, 96));
    EXPECT_EQ(png_size(get("/thumb/" + evil + ".png?large=1").body), std::make_pair(306, 192));
    // Private saves answer like unknown or malformed IDs. The std::string wrappers give the list
    // one element type, which the range-for needs.
    for (const std::string& path : {"/save/" + hidden, "/thumb/" + hidden + ".png", std::string("/save/999"),
                                    std::string("/save/x1"), std::string("/save/1/2"), std::string("/thumb/1"),
                                    std::string("/thumb/.png"), std::string("/save/")})
        EXPECT_EQ(get(path).status, 404) << path;
}

TEST_P(Gallery, SearchAndPages) {
    std::vector<std::string> ids;
    // Two more than one page holds, so the search for "box" spills onto a second page.
    for (int k = 0; k < 26; ++k) ids.push_back(upload("alice", "box " + std::to_string(k)));
    upload("bob", "Лава"_cp1251);

    // The form sends code page 1251 bytes; words in any letter case.
    Reply found = get("/?q=%EB%C0%C2%C0");  // "лАВА"
    EXPECT_TRUE(has(found.body, "Лава")) << found.body;
    EXPECT_FALSE(has(found.body, "box "));
    // The search field gets the query back in the letter case it was typed in.
    EXPECT_TRUE(has(found.body, "value=\"лАВА\""));
    EXPECT_TRUE(has(get("/?q=nothing-like-this").body, "class=\"none\""));

    const std::string first = get("/?q=box").body, second = get("/?q=box&p=2").body;
    EXPECT_TRUE(has(first, "href=\"/?q=box&amp;p=2\""));
    // Page numbers start at 1 and a missing p means page 1, so the first page must not link back
    // to 0, nor the last one on to 3.
    EXPECT_FALSE(has(first, "p=0"));
    EXPECT_TRUE(has(second, "href=\"/?q=box&amp;p=1\""));
    EXPECT_FALSE(has(second, "p=3"));
    // 24 on the first page, the other 2 on the second, none on both.
    int on_first = 0, on_second = 0;
    for (const std::string& id : ids) {
        // The closing quote keeps "save-1" from matching "save-12"; each bool adds 0 or 1.
        on_first += has(first, "id=\"save-" + id + "\"");
        on_second += has(second, "id=\"save-" + id + "\"");
    }
    EXPECT_EQ(on_first, 24);
    EXPECT_EQ(on_second, 2);
    // A page number that does not parse still gets a normal page, not an error.
    EXPECT_EQ(get("/?p=notanumber").status, 200);
}

// Runs each Gallery test once for every entry of SERVICE_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backends, Gallery, testing::ValuesIn(SERVICE_BACKENDS), backend_name);

}  // namespace
