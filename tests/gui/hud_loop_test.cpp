// The toolbar and the HUD through the main loop on the dummy driver: the vote tooltip
// at scale 2, the tooltip fading as the cursor leaves the toolbar, the selection's
// held tooltip, the h key, a second display mode within the name's display, the
// cursor info line, and the toolbar showing what the keys and buttons changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/online_state.h"
#include "app/tooltips.h"
#include "edit/selection.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "render/display_mode.h"
#include "sim/particles.h"
#include "tests/gui/main_loop_fixture.h"

namespace {

using namespace test_input;

class HudLoopTest : public MainLoopTest {
protected:
    void TearDown() override {
        selection_reset();
        MainLoopTest::TearDown();
    }

    // Whether any pixel of the framebuffer rectangle is not black.
    static bool ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (pixel(x, y) != 0) return true;
        return false;
    }
};

TEST_F(HudLoopTest, AtScaleTwoTheVoteDownButtonShowsTheVoteTooltip) {
    logged_in = 1;
    save_open = 1;
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        video_close();
        screen_scale = scale;
        video_open();
        ui.tooltip_timer = 0;
        for (int x : {204, 210, 217}) {
            motion(x, 415);
            pass();
            EXPECT_EQ(ui.tooltip_id, TIP_VOTE) << x;
        }
        EXPECT_EQ(ui.tooltip_timer, 3);
        for (int i = 0; i < 60; ++i) pass();
        EXPECT_EQ(ui.tooltip_timer, TOOLTIP_TIMER_FULL);
        // The text at full strength on the tooltip line.
        int r, g, b;
        const char* text = tooltip_text(TIP_VOTE, &r, &g, &b);
        EXPECT_TRUE(ink(16, 360, 16 + text_width(text), 369));
    }
}

TEST_F(HudLoopTest, LeavingTheToolbarFadesTheTooltipOverFiftyOneFrames) {
    motion(617, 415);
    for (int i = 0; i < 60; ++i) pass();
    ASSERT_EQ(ui.tooltip_id, TIP_PAUSE);
    ASSERT_EQ(ui.tooltip_timer, TOOLTIP_TIMER_FULL);
    EXPECT_TRUE(ink(16, 360, 60, 369)) << "the tooltip is drawn";
    motion(300, 200);
    int frames = 0;
    while (ui.tooltip_timer > 0 && frames < 100) {
        pass();
        ++frames;
    }
    EXPECT_EQ(frames, TOOLTIP_TIMER_FULL);
    EXPECT_FALSE(ink(16, 360, 60, 369)) << "gone once the timer is 0";
}

TEST_F(HudLoopTest, ASelectionHoldsItsTooltipUntilItEnds) {
    motion(300, 200);
    SDL_SetModState(KMOD_LCTRL);
    key_down(SDLK_c);
    pass();
    key_up(SDLK_c);
    SDL_SetModState(KMOD_NONE);
    for (int i = 0; i < 5; ++i) {
        pass();
        EXPECT_EQ(ui.tooltip_id, TIP_SELECTION);
        EXPECT_EQ(ui.tooltip_timer, TOOLTIP_TIMER_FULL);
    }
    // Its text in orange at full strength.
    int r, g, b;
    const char* text = tooltip_text(TIP_SELECTION, &r, &g, &b);
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), 16, 360, text, 255, 216, 32, 255);
    for (int y = 360; y < 370; ++y)
        for (int x = 16; x < 16 + text_width(text); ++x)
            ASSERT_EQ(pixel(x, y), want[y * SCREEN_W + x]) << x << "," << y;

    // A right press cancels it; then the hint fades like any tooltip.
    press(300, 200, SDL_BUTTON_RIGHT);
    pass();
    release(300, 200, SDL_BUTTON_RIGHT);
    pass();
    ASSERT_EQ(selection_state, SELECTION_NONE);
    const int t = ui.tooltip_timer;
    EXPECT_LT(t, TOOLTIP_TIMER_FULL);
    pass();
    EXPECT_EQ(ui.tooltip_timer, t - 1);
}

TEST_F(HudLoopTest, TheHKeyHidesTheHudLinesButNotTheHelpTooltipOrUpdateButton) {
    ui.help_timer = HELP_TIMER_START;
    ui.new_version = 1;
    motion(617, 415);
    for (int i = 0; i < 10; ++i) pass();
    // The lines as a second of frames and a cursor in the world would have left them.
    std::strcpy(ui.uitext, "Версия 41.3 FPS:60"_cp1251);
    std::strcpy(ui.heattext, "Пусто, Давление: 0.00"_cp1251);
    pass();
    EXPECT_TRUE(ink(16, 16, 100, 19)) << "version line";
    EXPECT_TRUE(ink(400, 16, 600, 25)) << "cursor info";

    key_down(SDLK_h, "h");
    pass();
    ASSERT_EQ(show_hud, 0);
    EXPECT_FALSE(ink(16, 12, 100, 19)) << "version line";
    EXPECT_FALSE(ink(400, 12, 600, 19)) << "cursor info";
    EXPECT_TRUE(ink(16, 20, 200, 29)) << "help text";
    EXPECT_TRUE(ink(16, 360, 40, 369)) << "tooltip";
    EXPECT_EQ(pixel(593 - ui.new_version_label_width, 362), 0xFFD820u) << "update button";
}

TEST_F(HudLoopTest, ASecondDisplayModeWithinTheNameDisplayRestartsItAtFullStrength) {
    key_down(SDLK_1, "1");
    pass();
    EXPECT_STREQ(mode_message, "Скорость"_cp1251);
    for (int i = 0; i < 20; ++i) pass();
    EXPECT_EQ(mode_message_timer, 30);
    key_down(SDLK_6, "6");
    pass();
    EXPECT_STREQ(mode_message, "Тепло"_cp1251);
    EXPECT_EQ(mode_message_timer, 50);
    // Drawn at alpha 250 over the black heat-mode world: the glyphs' full pixels are
    // (250 * 255) >> 8 = 249.
    const char* name = "Тепло"_cp1251;
    const int x0 = (612 - text_width(name)) / 2;
    bool full = false;
    for (int y = 182; y < 192; ++y)
        for (int x = x0; x <= x0 + text_width(name); ++x) full |= pixel(x, y) == 0xF9F9F9u;
    EXPECT_TRUE(full);
    for (int i = 0; i < 50; ++i) pass();
    EXPECT_EQ(mode_message_timer, 0);
    EXPECT_FALSE(ink(x0, 182, x0 + text_width(name), 191));
}

TEST_F(HudLoopTest, TheCursorInfoLineFollowsTheCursorInTheWorld) {
    paused = 1;
    ASSERT_GE(create_particle(-1, 200, 150, SAND), 0);
    motion(200, 150);
    pass();
    const std::string over_sand = ui.heattext;
    EXPECT_EQ(over_sand.rfind("SAND, "_cp1251, 0), 0u) << cp1251_to_utf8(over_sand);
    motion(300, 415);  // the toolbar: the line stays
    pass();
    EXPECT_EQ(ui.heattext, over_sand);
    motion(250, 150);
    pass();
    EXPECT_STREQ(ui.heattext, "Пусто, Давление: 0.00"_cp1251);
}

TEST_F(HudLoopTest, TheToolbarShowsWhatKeysAndButtonsChanged) {
    pass();
    EXPECT_EQ(pixel(610, 408), 0xFFFFFFu) << "the pause outline";
    EXPECT_EQ(pixel(611, 409), 0u);
    EXPECT_EQ(pixel(468, 409), 0xFFFFFFu) << "heat simulated: a white button";
    key_down(SDLK_SPACE, " ");
    pass();  // the toolbar was drawn before the key
    pass();
    EXPECT_EQ(pixel(611, 409), 0xFFFFFFu) << "paused: a white button";
    press(474, 415);
    pass();
    release(474, 415);
    pass();
    ASSERT_EQ(compat_mode, 1);
    EXPECT_EQ(pixel(468, 409), 0u) << "compatibility mode: an outline only";
    EXPECT_EQ(pixel(467, 408), 0xFFFFFFu);
}

}  // namespace
