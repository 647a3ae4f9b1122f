// The web gallery in headless Chromium (tests/server/gallery_browser.py): registration
// through the form, the thumbnail on the front page, search, the save's page, and a name
// made of markup that must stay text.
#include <gtest/gtest.h>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

using GalleryBrowser = ServiceTest;

TEST_P(GalleryBrowser, RegisterFindSearchAndOpenASave) {
    const TestWorld& w = test_world(1);
    const std::string name = "<img src=x onerror=alert(1)>";
    Reply up = form("/Save.api",
                    {{"Name", name}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                    "alice");
    ASSERT_EQ(up.body.substr(0, 3), "OK ");
    const std::string id = up.body.substr(3);
    ASSERT_EQ(form("/Tag.api?Op=" + std::string("добавить"_cp1251), {{"ID", id}, {"Tag", "пляж"_cp1251}}, "bob")
                  .body.substr(0, 2),
              "OK");
    ASSERT_EQ(form("/Save.api", {{"Name", "other"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb},
                                 {"Publish", "Public"}},
                   "bob")
                  .body.substr(0, 3),
              "OK ");

    std::filesystem::create_directories(dir_.path / "profile");
    pid_t browser = spawn_program("/usr/bin/python3",
                                  {TEVRIN_SOURCE_DIR "/tests/server/gallery_browser.py", "http://" + server_.host(), id,
                                   name, "пляж", dir_ / "profile"},
                                  "", dir_ / "browser.out", dir_ / "browser.out");
    ASSERT_GT(browser, 0);
    EXPECT_EQ(wait_exit(browser), 0) << read_text(dir_ / "browser.out") << read_text(dir_ / "chromedriver.log");
    // The account made in the browser signs in from the program.
    EXPECT_EQ(form_as("/Login.api", {}, "carol", "carol-secret").body, "OK");
}

ServiceBackend embedded_backend[] = {SERVICE_BACKENDS[0]};

INSTANTIATE_TEST_SUITE_P(Backends, GalleryBrowser, testing::ValuesIn(embedded_backend), backend_name);

}  // namespace
