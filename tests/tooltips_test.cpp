// Choosing the tooltip from the cursor: the first matching row of the toolbar, at
// both scales; the timer rising and falling; the selection's held tooltip; the texts.
#include "app/tooltips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "online/online_state.h"
#include "app/ui_state.h"
#include "edit/selection.h"
#include "gfx/font.h"
#include "tests/framebuffer_fixture.h"

namespace {

// Fixture that puts the shared globals the tooltip code works from (world, ui, online state,
// selection) back to their starting values before each test. The tests then set just the globals
// their case needs and call the tooltip functions directly, so leftovers from one test cannot
// choose a tooltip in the next.
class TooltipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        ui_reset();
        online_state_reset();
        selection_reset();
    }
    void TearDown() override {
        online_state_reset();
        selection_reset();
        // SetUp does not touch the scale, so the value 2 left by the last round of the scale test
        // has to be undone here.
        screen_scale = 1;
    }
};

// The login and open-save state of a case.
struct Online {
    // The constants below fill these fields by position, so reordering them silently changes every
    // case. save_vote is 1 for a vote up, -1 for a vote down and 0 for none.
    int logged_in = 0, save_open = 0, save_own = 0, save_vote = 0, is_admin = 0, is_moderator = 0;
};

// Writes all six globals, so nothing from the previous row of the table survives into the next.
void apply(const Online& o) {
    logged_in = o.logged_in;
    save_open = o.save_open;
    save_own = o.save_own;
    save_vote = o.save_vote;
    is_admin = o.is_admin;
    is_moderator = o.is_moderator;
}

constexpr Online NOBODY{};
constexpr Online OTHERS_SAVE{1, 1, 0, 0, 0, 0};
constexpr Online OWN_SAVE{1, 1, 1, 0, 0, 0};
constexpr Online VOTED_UP{1, 1, 0, 1, 0, 0};
constexpr Online VOTED_DOWN{1, 1, 0, -1, 0, 0};
constexpr Online LOGGED_IN{1, 0, 0, 0, 0, 0};
constexpr Online ADMIN{1, 0, 0, 0, 1, 0};
constexpr Online MODERATOR{1, 0, 0, 0, 0, 1};
// Differs from OTHERS_SAVE only in the login: the vote and tag tooltips need both, while reload
// needs just the open save.
constexpr Online SAVE_NOT_LOGGED_IN{0, 1, 0, 0, 0, 0};

struct TipCase {
    const char* name;
    Online online;
    int paused;
    // Given at scale 1; the test multiplies by the scale, so (498, 415) is probed as (996, 830) at
    // scale 2.
    int x, y;  // framebuffer pixel
    int want;  // tooltip id, 0 none
};

TEST_F(TooltipsTest, TheFirstMatchingRowChoosesAtEitherScale) {
    // Neighbouring pixels pin the edges: x 498 is still clear and 499 is nothing, x 55 saves under
    // the same name and 56 under a new one, y 404 hits a button and 403 does not.
    const TipCase cases[] = {
        {"vote up", OTHERS_SAVE, 0, 189, 415, TIP_VOTE},
        {"vote down, left edge", OTHERS_SAVE, 0, 204, 415, TIP_VOTE},
        {"vote down, right edge", OTHERS_SAVE, 0, 217, 415, TIP_VOTE},
        {"between the vote buttons", OTHERS_SAVE, 0, 203, 415, 0},
        {"own save: no vote", OWN_SAVE, 0, 210, 415, TIP_OWN_SAVE_VOTE},
        {"voted up, over either button", VOTED_UP, 0, 210, 415, TIP_VOTED_UP},
        {"voted down", VOTED_DOWN, 0, 195, 415, TIP_VOTED_DOWN},
        {"votes without a login", SAVE_NOT_LOGGED_IN, 0, 195, 415, 0},
        {"tags of another's save", OTHERS_SAVE, 0, 300, 415, TIP_ADD_TAG},
        {"tags of one's own save", OWN_SAVE, 0, 465, 415, TIP_EDIT_TAGS},
        {"tags without a save", LOGGED_IN, 0, 300, 415, 0},
        {"compatibility mode", NOBODY, 0, 467, 415, TIP_COMPAT},
        {"clear", NOBODY, 0, 498, 415, TIP_CLEAR},
        {"right of clear", NOBODY, 0, 499, 415, 0},
        {"own save, quick-save area", OWN_SAVE, 0, 55, 415, TIP_SAVE_SAME_NAME},
        {"own save, right of the line", OWN_SAVE, 0, 56, 415, TIP_SAVE_NEW_NAME},
        {"another's save", OTHERS_SAVE, 0, 50, 415, TIP_SAVE_NEW_NAME},
        {"save without a login", NOBODY, 0, 100, 415, 0},
        {"login", NOBODY, 0, 501, 415, TIP_LOG_IN},
        {"login again", LOGGED_IN, 0, 550, 415, TIP_LOG_IN_AGAIN},
        {"administrator", ADMIN, 0, 592, 415, TIP_ADMIN},
        {"moderator", MODERATOR, 0, 560, 415, TIP_MODERATOR},
        {"display mode", NOBODY, 0, 593, 415, TIP_DISPLAY_MODE},
        {"between display mode and pause", NOBODY, 0, 608, 415, 0},
        {"browse", NOBODY, 0, 1, 415, TIP_BROWSE},
        {"pause", NOBODY, 0, 625, 423, TIP_PAUSE},
        {"resume", NOBODY, 1, 610, 404, TIP_RESUME},
        {"reload", SAVE_NOT_LOGGED_IN, 0, 19, 415, TIP_RELOAD},
        {"reload without a save", NOBODY, 0, 35, 415, 0},
        {"above the toolbar buttons", NOBODY, 0, 617, 403, 0},
        {"in the world", NOBODY, 0, 300, 200, 0},
    };
    for (int scale : {1, 2}) {
        screen_scale = scale;
        for (const TipCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            apply(c.online);
            paused = c.paused;
            EXPECT_EQ(tooltip_under(c.x * scale, c.y * scale), c.want);
        }
    }
}

TEST_F(TooltipsTest, TheTimerRisesToFullOverAButtonAndFallsToZeroElsewhere) {
    // Expects min(i, TOOLTIP_TIMER_FULL), which holds only if the timer starts at 0 and gains one
    // step a call.
    for (int i = 1; i <= 60; ++i) {
        choose_tooltip(617, 415);
        ASSERT_EQ(ui.tooltip_timer, i < TOOLTIP_TIMER_FULL ? i : TOOLTIP_TIMER_FULL);
    }
    EXPECT_EQ(ui.tooltip_id, TIP_PAUSE);
    // Into the world: the pause tooltip fades, one step a pass.
    for (int i = 1; i <= 60; ++i) {
        choose_tooltip(300, 200);
        ASSERT_EQ(ui.tooltip_timer, i < TOOLTIP_TIMER_FULL ? TOOLTIP_TIMER_FULL - i : 0);
        // The id outlives the fade, even at timer 0, so the id alone does not tell whether a
        // tooltip is showing.
        ASSERT_EQ(ui.tooltip_id, TIP_PAUSE);
    }
    // Over the toolbar where no button has a tooltip it fades too.
    ui.tooltip_timer = 5;
    choose_tooltip(608, 415);
    EXPECT_EQ(ui.tooltip_timer, 4);
    // Moving from one button to another takes the new text at the strength reached.
    choose_tooltip(490, 415);
    EXPECT_EQ(ui.tooltip_id, TIP_CLEAR);
    // One step up from 4: changing buttons does not restart the timer.
    EXPECT_EQ(ui.tooltip_timer, 5);
}

TEST_F(TooltipsTest, ASelectionHoldsItsInstructionsAtFullStrength) {
    hold_selection_tooltip();
    EXPECT_EQ(ui.tooltip_timer, 0) << "no selection, nothing held";
    selection_start(SELECT_COPY);
    hold_selection_tooltip();
    EXPECT_EQ(ui.tooltip_id, TIP_SELECTION);
    // A single call goes straight from 0 to full, unlike the one-step rise of choose_tooltip.
    EXPECT_EQ(ui.tooltip_timer, TOOLTIP_TIMER_FULL);
    // Each pass the world lowers it and the overlay raises it again.
    choose_tooltip(300, 200);
    // Must follow choose_tooltip; in the reverse order the pass would end one step below full.
    hold_selection_tooltip();
    EXPECT_EQ(ui.tooltip_timer, TOOLTIP_TIMER_FULL);
}

TEST_F(TooltipsTest, EveryIdHasItsText) {
    for (int id = TIP_FIRST; id <= TIP_LAST; ++id) {
        // -1 is no colour value, so an output left unwritten fails the checks below.
        int r = -1, g = -1, b = -1;
        const char* text = tooltip_text(id, &r, &g, &b);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_GT(std::strlen(text), 0u) << id;
        const bool selection = id == TIP_SELECTION;
        EXPECT_EQ(r, 255) << id;
        EXPECT_EQ(g, selection ? 216 : 255) << id;
        EXPECT_EQ(b, selection ? 32 : 255) << id;
    }
    int r, g, b;
    EXPECT_EQ(tooltip_text(TIP_FIRST - 1, &r, &g, &b), nullptr);
    EXPECT_EQ(tooltip_text(TIP_LAST + 1, &r, &g, &b), nullptr);
    // Ґ has a code page 1251 byte of its own.
    EXPECT_STREQ(tooltip_text(TIP_ADMIN, &r, &g, &b), "Annuit C\xA5ptis");
    EXPECT_STREQ(tooltip_text(TIP_PAUSE, &r, &g, &b), "\xCF\xE0\xF3\xE7\xE0");  // Пауза
}

TEST_F(TooltipsTest, TheLineIsDrawnWithAlphaFiveTimesTheTimer) {
    // Timer 20 means alpha 100, and timer 1 means alpha 5.
    for (int timer : {TOOLTIP_TIMER_FULL, 20, 1}) {
        SCOPED_TRACE(timer);
        ui.tooltip_id = TIP_CLEAR;
        ui.tooltip_timer = timer;
        GuardedFramebuffer fb(0x404040), want(0x404040);
        draw_tooltip(fb.pixels());
        int r, g, b;
        // White is written out because argument evaluation order is unspecified: r, g and b could
        // be read before tooltip_text fills them.
        draw_text(want.pixels(), 16, 360, tooltip_text(TIP_CLEAR, &r, &g, &b), 255, 255, 255, timer * 5);
        EXPECT_TRUE(fb.same_pixels(want));
    }
    // The id is still TIP_CLEAR from the loop, so the zero timer alone must keep the line from
    // being drawn.
    ui.tooltip_timer = 0;
    GuardedFramebuffer fb(0x404040), untouched(0x404040);
    draw_tooltip(fb.pixels());
    EXPECT_TRUE(fb.same_pixels(untouched));
}

}  // namespace
