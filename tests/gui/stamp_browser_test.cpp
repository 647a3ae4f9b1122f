// The stamp browser under SDL's dummy video driver, driven by scripted synthetic events
// (tests/gui/scripted_pump.h): choosing, leaving, paging by arrows and wheel, deleting
// with its confirmation, and what a page shows. The library is real files in a
// temporary working directory.
#include "app/stamp_browser.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "store/stamps.h"
#include "tests/gui/dialog_fixture.h"
#include "tests/gui/scripted_pump.h"
#include "tests/gui/sdl_events.h"
#include "tests/working_dir.h"

namespace {

using namespace sdl_events;

int64_t fake_now = 0x60000000;
int64_t fake_clock() { return fake_now; }

// Corner of the preview box of the cell that shows stamp `index` on `page`.
struct Point {
    int x, y;
};
Point cell(int index, int page = 0) {
    const int slot = index - 16 * page;
    return {slot % 5 * 122 + 10, slot / 5 * 94 + 18};
}
Point inside(int index, int page = 0) { return {cell(index, page).x + 50, cell(index, page).y + 30}; }
Point delete_mark(int index, int page = 0) { return {cell(index, page).x + 100, cell(index, page).y - 3}; }

class StampBrowserTest : public DialogTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        DialogTest::SetUp();
        stamp_library_reset();
        fake_now = 0x60000000;
        stamp_clock = fake_clock;
        fb.assign(SCREEN_W * SCREEN_H, 0x204060);
    }
    void TearDown() override {
        DialogTest::TearDown();
        stamp_library_reset();
    }

    // n stamps of 40 x 40 pixels, each a square of one element in its middle; returns
    // their names, front of the library first.
    std::vector<std::string> make_stamps(int n) {
        for (int i = 0; i < n; ++i) {
            world_reset();
            for (int y = 16; y < 24; ++y)
                for (int x = 16; x < 24; ++x) create_particle(-1, x, y, i % 2 ? WATR : DUST);
            ++fake_now;
            EXPECT_EQ(stamp_store(0, 0, 40, 40), 1);
        }
        world_reset();
        std::vector<std::string> names;
        for (int i = 0; i < stamps_used; ++i) names.emplace_back(stamp_list[i].name);
        return names;
    }

    int browse() { return stamp_browser(fb.data()); }

    // The pixels of `text` drawn in white at (x, y) on black.
    void expect_text(const char* text, int x, int y) const {
        std::vector<uint32_t> want(fb.size(), 0);
        draw_text(want.data(), x, y, text, 255, 255, 255, 255);
        for (int row = y; row < y + FONT_HEIGHT; ++row)
            for (int col = x; col < x + text_width(text); ++col)
                ASSERT_EQ(px(col, row), want[row * SCREEN_W + col]) << col << "," << row;
    }

    TemporaryWorkingDir dir_;
};

TEST_F(StampBrowserTest, ALeftClickChoosesTheStampUnderTheCursor) {
    make_stamps(7);
    for (int index : {0, 4, 5, 6}) {
        SCOPED_TRACE(index);
        SetUp();
        make_stamps(7);
        const Point p = inside(index);
        script = {{motion(p.x, p.y)}, {press(p.x, p.y)}, {release(p.x, p.y)}};
        EXPECT_EQ(browse(), index);
        EXPECT_EQ(pump_calls, 3u);  // it left after the release
        int mx = 0, my = 0;
        EXPECT_EQ(mouse_state(&mx, &my), 0);
    }
}

TEST_F(StampBrowserTest, ARightClickOnAStampLeavesWithNone) {
    make_stamps(3);
    const Point p = inside(1);
    script = {{press(300, 250, SDL_BUTTON_RIGHT)},  // beside the stamps: nothing
              {release(300, 250, SDL_BUTTON_RIGHT)},
              {press(p.x, p.y, SDL_BUTTON_RIGHT)},
              {release(p.x, p.y, SDL_BUTTON_RIGHT)}};
    EXPECT_EQ(browse(), -1);
    EXPECT_EQ(pump_calls, 4u);
}

TEST_F(StampBrowserTest, KeysAndTheWindowCloseLeave) {
    make_stamps(3);
    struct Case {
        const char* name;
        std::vector<Stage> script;
        int result;
    } cases[] = {
        {"Escape", {{motion(inside(2).x, inside(2).y)}, {key(SDLK_ESCAPE)}}, -1},
        {"Enter over a stamp", {{motion(inside(2).x, inside(2).y)}, {key(SDLK_RETURN)}}, 2},
        {"keypad Enter over a stamp", {{motion(inside(1).x, inside(1).y), key(SDLK_KP_ENTER)}}, 1},
        {"Enter beside the stamps", {{motion(400, 300)}, {key(SDLK_RETURN)}}, -1},
        {"window closed", {{}, {quit_request()}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = c.script;
        pump_calls = 0;
        EXPECT_EQ(browse(), c.result);
    }
    EXPECT_EQ(stamps_used, 3);
}

TEST_F(StampBrowserTest, SeventeenStampsMakeTwoPagesAndTheSecondStartsAtThe17th) {
    make_stamps(17);
    // Page 1 shows stamps 0..16 (its last row 15..19 has only 15 and 16); the next arrow
    // leads to page 2, whose first cell is the 17th stamp (index 16).
    const Point first = inside(16, 1);
    script = {{motion(600, 412)},         {press(600, 412)},         {release(600, 412)},
              {motion(first.x, first.y)}, {press(first.x, first.y)}, {release(first.x, first.y)}};
    before_pass = [this](size_t pass) {
        if (pass == 1) {
            const char* line = "Страница 1 of 2"_cp1251;
            expect_text(line, 306 - text_width(line) / 2, 410);
            EXPECT_EQ(px(594, 406), 0xFFFFFFu);                   // next arrow's frame
            EXPECT_EQ(px(1, 406), 0u);                            // no previous arrow on the first page
            EXPECT_NE(px(cell(16).x + 50, cell(16).y + 30), 0u);  // stamp 16 in the last row
        }
        if (pass == 4) {
            const char* line = "Страница 2 of 2"_cp1251;
            expect_text(line, 306 - text_width(line) / 2, 410);
            EXPECT_EQ(px(1, 406), 0xFFFFFFu);
            EXPECT_EQ(px(594, 406), 0u);
            EXPECT_EQ(px(cell(17, 1).x + 50, cell(17, 1).y + 30), 0u);  // nothing after stamp 16
        }
    };
    EXPECT_EQ(browse(), 16);
}

TEST_F(StampBrowserTest, TheWheelAndThePreviousArrowTurnPages) {
    make_stamps(40);  // three pages
    const Point p = inside(34, 2);
    script = {{wheel(-1)},                    // to page 2
              {wheel(-1)},                    // to page 3
              {wheel(-1)},                    // still page 3: there is no fourth
              {press(8, 412)},                // the previous arrow: page 2
              {release(8, 412)}, {wheel(2)},  // page 1
              {wheel(1)},                     // still page 1
              {wheel(-1)},                    // page 2
              {wheel(-1)},                    // page 3
              {press(p.x, p.y)}, {release(p.x, p.y)}};
    std::vector<int> first_shown;
    before_pass = [&](size_t) {
        for (int page = 0; page < 3; ++page) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %d of 3", "Страница"_cp1251, page + 1);
            std::vector<uint32_t> want(fb.size(), 0);
            draw_text(want.data(), 306 - text_width(line) / 2, 410, line, 255, 255, 255, 255);
            bool same = true;
            for (int col = 200; col < 420 && same; ++col)
                for (int row = 410; row < 420 && same; ++row)
                    same = fb[row * SCREEN_W + col] == want[row * SCREEN_W + col];
            if (same) first_shown.push_back(page);
        }
    };
    EXPECT_EQ(browse(), 34);
    // Each pass draws the page before its own events turn it; before_pass(i) sees what
    // pass i - 1 drew (nothing before pass 0).
    EXPECT_EQ(first_shown, (std::vector<int>{0, 1, 2, 2, 1, 1, 0, 0, 1, 2}));
}

TEST_F(StampBrowserTest, DeletingAsksFirstAndKeepsTheFile) {
    std::vector<std::string> names = make_stamps(3);
    const Point mark = delete_mark(1);
    // Cancelled with Escape: nothing changes.
    script = {{motion(mark.x, mark.y)},
              {press(mark.x, mark.y)},
              {release(mark.x, mark.y)},
              {key(SDLK_ESCAPE)},
              {key(SDLK_ESCAPE)}};
    EXPECT_EQ(browse(), -1);
    EXPECT_EQ(pump_calls, 5u);  // the Escape that closed the dialog did not close the browser
    EXPECT_EQ(stamps_used, 3);

    // Confirmed with Enter: the stamp leaves the library, its file stays.
    pump_calls = 0;
    script = {{motion(mark.x, mark.y)},
              {press(mark.x, mark.y)},
              {release(mark.x, mark.y)},
              {key(SDLK_RETURN)},
              {key(SDLK_ESCAPE)}};
    before_pass = [&](size_t pass) {
        if (pass != 4) return;
        // The dialog is still on screen: its title and the stamp's name.
        const int x = DIALOG_X + 8, y = DIALOG_Y + 26;
        std::vector<uint32_t> want(fb.size(), 0);
        draw_text(want.data(), x, y, names[1].c_str(), 255, 255, 255, 255);
        for (int col = x; col < x + text_width(names[1].c_str()); ++col)
            for (int row = y; row < y + FONT_HEIGHT; ++row)
                ASSERT_EQ(fb[row * SCREEN_W + col], want[row * SCREEN_W + col]) << col << "," << row;
    };
    EXPECT_EQ(browse(), -1);
    EXPECT_EQ(pump_calls, 5u);
    ASSERT_EQ(stamps_used, 2);
    EXPECT_EQ(std::string(stamp_list[0].name), names[0]);
    EXPECT_EQ(std::string(stamp_list[1].name), names[2]);
    EXPECT_TRUE(std::filesystem::exists("stamps/" + names[1] + ".stm"));
}

TEST_F(StampBrowserTest, DeletingTheOnlyStampOfTheLastPageGoesBackAPage) {
    make_stamps(17);
    const Point mark = delete_mark(16, 1);
    const Point p = inside(3);
    script = {
        {wheel(-1)},        {motion(mark.x, mark.y)}, {press(mark.x, mark.y)}, {release(mark.x, mark.y)},
        {key(SDLK_RETURN)}, {motion(p.x, p.y)},       {press(p.x, p.y)},       {release(p.x, p.y)}};
    EXPECT_EQ(browse(), 3);
    EXPECT_EQ(stamps_used, 16);
}

TEST_F(StampBrowserTest, APageShowsPreviewsFramesAndNames) {
    std::vector<std::string> names = make_stamps(2);
    const Point hovered = inside(1);
    script = {{motion(hovered.x, hovered.y)}, {}, {key(SDLK_ESCAPE)}};
    before_pass = [&](size_t pass) {
        if (pass != 2) return;
        for (int i = 0; i < 2; ++i) {
            const Point c = cell(i);
            // The 40 x 40 preview sits centred in the box: its middle is the stamp's square.
            const uint32_t colour = i == 0 ? elements[WATR].colour : elements[DUST].colour;
            EXPECT_EQ(px(c.x + 51, c.y + 32), colour) << i;
            EXPECT_EQ(px(c.x + 51 - 20 + 5, c.y + 32), 0u) << i;  // empty part of the stamp
            // Frame: blue-grey round the stamp under the cursor, grey round the other.
            EXPECT_EQ(px(c.x - 2, c.y + 30), i == 1 ? 0x8080D2u : 0x808080u) << i;
            EXPECT_EQ(px(c.x + 103, c.y + 64), i == 1 ? 0x8080D2u : 0x808080u) << i;
            const char* name = names[i].c_str();
            std::vector<uint32_t> want(fb.size(), 0);
            draw_text(want.data(), c.x + 51 - text_width(name) / 2, c.y + 71, name, 192, 192, 192, 255);
            for (int col = c.x; col < c.x + 102; ++col)
                for (int row = c.y + 71; row < c.y + 71 + FONT_HEIGHT; ++row)
                    ASSERT_EQ(fb[row * SCREEN_W + col], want[row * SCREEN_W + col]) << col << "," << row;
        }
        EXPECT_EQ(px(cell(2).x + 51, cell(2).y + 32), 0u);  // an empty cell
        EXPECT_EQ(px(620, 10), 0x204060u);                  // the menu strip is left alone
    };
    EXPECT_EQ(browse(), -1);
}

TEST_F(StampBrowserTest, AHeldButtonIsReleasedBeforeTheBrowserReacts) {
    make_stamps(2);
    const Point p = inside(0);
    SDL_Event held = press(p.x, p.y);
    SDL_PushEvent(&held);
    script_armed = false;
    event_pump();
    script_armed = true;
    script = {{}, {release(p.x, p.y)}, {key(SDLK_ESCAPE)}};
    EXPECT_EQ(browse(), -1);  // the press that opened it does not choose
    EXPECT_EQ(pump_calls, 3u);
}

TEST_F(StampBrowserTest, TheMouseIsReadInFramebufferPixelsAtScaleTwo) {
    make_stamps(3);
    screen_scale = 2;
    video_open();
    const Point p = inside(2);
    script = {{motion(p.x, p.y)}, {press(p.x, p.y)}, {release(p.x, p.y)}};
    EXPECT_EQ(browse(), 2);
}

}  // namespace
