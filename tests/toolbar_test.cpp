// The toolbar's pixels: icon glyphs in their colours at their positions, outlines and
// fills, the greyed online buttons of the not-logged-in state and their texts, the
// pause, compatibility and display-mode states, the votes and the badge.
#include "app/toolbar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "online/online_state.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "render/display_mode.h"
#include "tests/framebuffer_fixture.h"

namespace {

// Coverage 0..3 of pixel (col, row) of glyph c, read straight from the font blob.
int coverage(int c, int col, int row) {
    const uint8_t* rec = font_data + font_index[c];
    const int n = row * rec[0] + col;
    return (rec[1 + n / 4] >> ((n % 4) * 2)) & 3;
}

// A channel after a blend with alpha 0 over it (a later glyph's blank pixels).
constexpr uint32_t under_blank(uint32_t c) {
    return rgb(((c >> 16) & 0xFF) * 255 >> 8, ((c >> 8) & 0xFF) * 255 >> 8, (c & 0xFF) * 255 >> 8);
}

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        online_state_reset();
    }
    void TearDown() override { online_state_reset(); }

    void draw() {
        fb = GuardedFramebuffer();
        draw_toolbar(fb.pixels());
        ASSERT_TRUE(fb.guards_intact());
    }

    // Every fully covered pixel of glyph c at (x, y) has the colour; where `over` (a
    // glyph drawn after it at the same place) has coverage, its pixels are not looked at.
    void expect_glyph(int x, int y, int c, uint32_t colour, int over = -1) {
        int seen = 0;
        for (int row = 0; row < FONT_HEIGHT; ++row) {
            for (int col = 0; col < glyph_width(c); ++col) {
                if (coverage(c, col, row) != 3) continue;
                if (over >= 0 && col < glyph_width(over) && coverage(over, col, row) != 0) continue;
                const uint32_t want = over >= 0 ? under_blank(colour) : colour;
                ASSERT_EQ(fb.at(x + col, y + row), want)
                    << "glyph " << std::hex << c << " pixel " << std::dec << col << "," << row;
                ++seen;
            }
        }
        EXPECT_GT(seen, 0) << "glyph " << std::hex << c << " shows no pixel of its own";
    }

    // The pixels of a text's box are those of the text drawn alone on black.
    void expect_text(int x, int y, const char* text, uint32_t colour) {
        GuardedFramebuffer want;
        draw_text(want.pixels(), x, y, text, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255);
        for (int row = y; row < y + FONT_HEIGHT; ++row)
            for (int col = x; col <= x + text_width(text); ++col)
                ASSERT_EQ(fb.at(col, row), want.at(col, row)) << col << "," << row;
    }

    // The outline (x, y, w, h) in the colour: its four corners and mid-edges.
    void expect_outline(int x, int y, int w, int h, uint32_t colour) {
        for (int i : {0, w / 2, w}) {
            EXPECT_EQ(fb.at(x + i, y), colour) << "top " << x + i;
            EXPECT_EQ(fb.at(x + i, y + h), colour) << "bottom " << x + i;
        }
        EXPECT_EQ(fb.at(x, y + h / 2), colour) << "left";
        EXPECT_EQ(fb.at(x + w, y + h / 2), colour) << "right";
    }

    GuardedFramebuffer fb;
};

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t GREY = 0x808080;

TEST_F(ToolbarTest, NotLoggedInTheOnlineButtonsAreGreyAndSayTheyAreEmpty) {
    draw();
    expect_glyph(4, 410, 0x81, WHITE);  // browse always works
    expect_outline(1, 408, 16, 14, WHITE);
    expect_glyph(23, 410, 0x91, GREY);  // reload: no save open
    expect_outline(19, 408, 16, 14, GREY);
    expect_glyph(40, 410, 0x82, GREY);  // save: not logged in
    expect_text(58, 412, "[Без имени]"_cp1251, GREY);
    expect_outline(37, 408, 150, 14, GREY);
    EXPECT_EQ(fb.at(55, 409), 0u) << "no dotted line without an own save";
    expect_outline(189, 408, 14, 14, GREY);
    expect_outline(203, 408, 14, 14, GREY);
    EXPECT_EQ(fb.at(195, 409), 0u) << "no vote filled";
    expect_glyph(222, 409, 0x83, GREY);
    expect_text(240, 412, "[тегов нет]"_cp1251, GREY);
    expect_outline(219, 408, 246, 14, GREY);
    expect_glyph(487, 410, 0x92, WHITE);  // clear
    expect_outline(483, 408, 16, 14, WHITE);
    expect_glyph(504, 411, 0x84, WHITE);  // login
    expect_text(522, 412, "[Вход]"_cp1251, WHITE);
    expect_outline(501, 408, 91, 14, WHITE);
    expect_outline(594, 408, 14, 14, WHITE);  // display mode
    for (int y = 0; y < 407; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            ASSERT_EQ(fb.at(x, y), 0u) << "above the toolbar " << x << "," << y;
}

// The vote glyphs are blended with alpha 128 or 255 over black (or a vote's fill).
uint32_t blended(int r, int g, int b, int a, uint32_t under) {
    auto mix = [&](int c, int shift) {
        return static_cast<uint32_t>((a * c + (255 - a) * ((under >> shift) & 0xFF)) >> 8);
    };
    return (mix(r, 16) << 16) | (mix(g, 8) << 8) | mix(b, 0);
}

TEST_F(ToolbarTest, LoggedInWithAnOpenSaveEverythingIsWhiteAndNamed) {
    logged_in = 1;
    std::strcpy(login_user, "tester");
    save_open = 1;
    save_own = 1;
    std::strcpy(save_name, "Volcano");
    std::strcpy(save_tags, "lava fire");
    draw();
    expect_glyph(23, 410, 0x91, WHITE);
    expect_glyph(40, 410, 0x82, WHITE);
    expect_text(58, 412, "Volcano", WHITE);
    expect_outline(37, 408, 150, 14, WHITE);
    // Own save: the dotted line splits off the quick-save area.
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(fb.at(55, 409 + i), i % 2 ? 0u : WHITE) << i;
    expect_outline(189, 408, 14, 14, WHITE);
    expect_glyph(222, 409, 0x83, WHITE);
    expect_text(240, 412, "lava fire", WHITE);
    expect_text(522, 412, "tester", WHITE);
    expect_glyph(192, 412, 0x0D, rgb(0, 187, 18));
    expect_glyph(205, 410, 0x0C, rgb(187, 40, 0));
}

TEST_F(ToolbarTest, LoggedInWithoutASaveOnlySaveIsWhite) {
    logged_in = 1;
    draw();
    expect_glyph(40, 410, 0x82, WHITE);
    expect_text(58, 412, "[Без имени]"_cp1251, WHITE);
    expect_glyph(23, 410, 0x91, GREY);
    expect_glyph(222, 409, 0x83, GREY);
    expect_outline(189, 408, 14, 14, GREY);
    // The vote glyphs at half strength.
    expect_glyph(192, 412, 0x0D, blended(0, 187, 18, 128, 0));
}

TEST_F(ToolbarTest, AVoteCastFillsItsButton) {
    logged_in = 1;
    save_open = 1;
    save_vote = 1;
    draw();
    EXPECT_EQ(fb.at(190, 409), rgb(0, 108, 10));
    EXPECT_EQ(fb.at(202, 421), rgb(0, 108, 10));
    EXPECT_EQ(fb.at(210, 409), 0u);
    expect_glyph(192, 412, 0x0D, rgb(0, 187, 18));

    save_vote = -1;
    draw();
    EXPECT_EQ(fb.at(195, 409), 0u);
    EXPECT_EQ(fb.at(204, 409), rgb(108, 10, 0));
    EXPECT_EQ(fb.at(216, 421), rgb(108, 10, 0));

    // Without the login a remembered vote shows no fill.
    logged_in = 0;
    draw();
    EXPECT_EQ(fb.at(204, 409), 0u);
}

TEST_F(ToolbarTest, LongTagsAreClippedBeforeTheirOutline) {
    logged_in = 1;
    save_open = 1;
    std::memset(save_tags, 'W', SAVE_TAGS_SIZE - 1);
    save_tags[SAVE_TAGS_SIZE - 1] = 0;
    draw();
    for (int y = 409; y < 422; ++y)
        for (int x = 240 + 154; x < 465; ++x) ASSERT_EQ(fb.at(x, y), 0u) << x << "," << y;
}

TEST_F(ToolbarTest, PauseButton) {
    draw();
    expect_glyph(612, 410, 0x90, WHITE);
    expect_outline(610, 408, 14, 14, WHITE);
    EXPECT_EQ(fb.at(609, 407), 0u);

    paused = 1;
    draw();
    // A white 15 x 15 square (the fill of 609, 407, 16, 16) with the glyph in black.
    EXPECT_EQ(fb.at(610, 408), WHITE);
    EXPECT_EQ(fb.at(624, 422), WHITE);
    EXPECT_EQ(fb.at(609, 407), 0u);
    EXPECT_EQ(fb.at(625, 423), 0u);
    expect_glyph(612, 410, 0x90, 0u);
}

TEST_F(ToolbarTest, CompatibilityButton) {
    // Heat simulated: white square, red glyph under a black one.
    draw();
    EXPECT_EQ(fb.at(467, 408), WHITE);
    EXPECT_EQ(fb.at(481, 422), WHITE);
    EXPECT_EQ(fb.at(466, 407), 0u);
    expect_glyph(472, 411, 0xBD, 0u);
    expect_glyph(472, 411, 0xBE, rgb(255, 0, 0), 0xBD);

    compat_mode = 1;
    draw();
    expect_glyph(472, 411, 0xBD, WHITE);
    expect_outline(467, 408, 14, 14, WHITE);
    EXPECT_EQ(fb.at(468, 409), 0u);
}

struct ModeIconCase {
    int mode, x;
    int glyph;
    uint32_t colour;
    int over;  // glyph drawn over it, -1 none
    uint32_t over_colour;
};

TEST_F(ToolbarTest, DisplayModeIcons) {
    // clang-format off
    const ModeIconCase cases[] = {
        {0, 597, 0x98, rgb(128, 160, 255), -1, 0},
        {1, 597, 0x99, rgb(255, 212, 32), -1, 0},
        {2, 597, 0x9A, rgb(212, 212, 212), -1, 0},
        {3, 597, 0x9B, rgb(255, 0, 0), 0x9C, rgb(255, 255, 64)},
        {4, 597, 0xBF, rgb(55, 255, 55), -1, 0},
        {5, 599, 0xBE, rgb(255, 0, 0), 0xBD, WHITE},
        {6, 597, 0x07, rgb(100, 150, 255), -1, 0},
    };
    // clang-format on
    for (const ModeIconCase& c : cases) {
        SCOPED_TRACE(c.mode);
        display_mode = c.mode;
        draw();
        expect_glyph(c.x, 411, c.glyph, c.colour, c.over);
        if (c.over >= 0) expect_glyph(c.x, 411, c.over, c.over_colour);
        expect_outline(594, 408, 14, 14, WHITE);
    }
}

TEST_F(ToolbarTest, BadgeOfAdministratorsAndModerators) {
    logged_in = 1;
    std::strcpy(login_user, "a");
    is_admin = 1;
    draw();
    expect_glyph(581, 410, 0xC8, WHITE);

    is_admin = 0;
    is_moderator = 1;
    draw();
    expect_glyph(581, 410, 0xC7, WHITE);
    expect_glyph(581, 410, 0xC9, rgb(35, 127, 232), 0xC7);

    is_moderator = 0;
    draw();
    for (int y = 410; y < 420; ++y)
        for (int x = 581; x < 581 + glyph_width(0xC9); ++x) ASSERT_EQ(fb.at(x, y), 0u) << x << "," << y;
}

}  // namespace
