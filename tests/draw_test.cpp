// Lines, rectangles, dotted lines and menu button faces: the exact pixels they set,
// and that no coordinates, however far outside, make them write outside the buffer.
#include "gfx/draw.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "gfx/font.h"
#include "render/tool_icon.h"
#include "sim/elements.h"
#include "tests/framebuffer_fixture.h"

namespace {

// Draws into small images or a guarded screen buffer and compares the pixels with a rule worked
// out in the test or with a second picture made from simpler calls. Most line checks use plain
// vectors with their own stride, while the rectangle and face tests use GuardedFramebuffer, whose
// guards show writes outside the pixels. Button faces are checked against wall_face, on_red_x,
// listed pixels or a reference built with fill_rect and the text functions, so the reference
// pictures rely on the extents that RectangleExtents fixes.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

using Points = std::set<std::pair<int, int>>;

// The pixels a line sets in a small image of its own.
Points line_pixels(int x1, int y1, int x2, int y2) {
    // Points outside 32 x 16 would be missing from the set without an error, so callers keep their
    // lines inside it.
    constexpr int W = 32, H = 16;
    std::vector<uint32_t> img(W * H, 0);
    plot_line(img.data(), x1, y1, x2, y2, 255, 255, 255, W, H);
    Points set;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (img[y * W + x]) set.insert({x, y});
    return set;
}

TEST_F(DrawTest, LinePixels) {
    EXPECT_EQ(line_pixels(0, 0, 3, 1), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(
        line_pixels(0, 0, 10, 3),
        (Points{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}));
    // The row changes right after the starting pixel from either end, so swapping the ends of this
    // line sets different pixels: (1, 0) and (2, 0) here, (1, 1) and (2, 1) above.
    EXPECT_EQ(line_pixels(3, 1, 0, 0), (Points{{3, 1}, {2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(line_pixels(5, 5, 5, 5), (Points{{5, 5}}));
    EXPECT_EQ(line_pixels(2, 0, 2, 3), (Points{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
}

TEST_F(DrawTest, LineUsesStrideAndColour) {
    constexpr int W = 7, H = 3;
    std::vector<uint32_t> img(W * H, 0);
    plot_line(img.data(), 0, 2, 6, 2, 1, 2, 3, W, H);
    for (int x = 0; x < W; ++x) EXPECT_EQ(img[2 * W + x], rgb(1, 2, 3));
    EXPECT_EQ(img[W + 3], 0u);
}

TEST_F(DrawTest, LinesOutsideTheBufferAreClippedPixelByPixel) {
    // A line that enters the buffer sets exactly the pixels the whole line would set
    // there; nothing lands outside.
    constexpr int W = 40, H = 30, OFF = 100, BW = 300, BH = 300;
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {-50, -20, 80, 60}, {-10, 15, 60, 15}, {20, -30, 25, 90}, {39, 29, -60, -80}, {-5, -5, -1, -1}};
    for (const Case& k : cases) {
        // One guard row of W pixels before and one after the image: 1200 + 80 pixels in all.
        std::vector<uint32_t> img(W * H + 2 * W, 0x5A5A5A5A);
        for (int i = 0; i < W * H; ++i) img[W + i] = 0;
        plot_line(img.data() + W, k.x1, k.y1, k.x2, k.y2, 255, 255, 255, W, H);
        std::vector<uint32_t> big(BW * BH, 0);
        // Shifted by 100, each case fits the 300 x 300 image whole: x from -60 to 80 becomes 40 to
        // 180, and y from -80 to 90 becomes 20 to 190. It therefore shows the unclipped line.
        plot_line(big.data(), k.x1 + OFF, k.y1 + OFF, k.x2 + OFF, k.y2 + OFF, 255, 255, 255, BW, BH);
        for (int i = 0; i < W; ++i) {
            EXPECT_EQ(img[i], 0x5A5A5A5Au);
            EXPECT_EQ(img[W + W * H + i], 0x5A5A5A5Au);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(img[W + y * W + x], big[(y + OFF) * BW + x + OFF])
                    << k.x1 << "," << k.y1 << " " << x << "," << y;
    }
    GuardedFramebuffer fb;
    // The ends are 4000000000 apart on each axis, more than a 32-bit int can hold.
    plot_line(fb.pixels(), -2000000000, -2000000000, 2000000000, 2000000000, 255, 255, 255, SCREEN_W,
              SCREEN_H);
    plot_line(fb.pixels(), -100000, 5, -50, 5, 255, 255, 255, SCREEN_W, SCREEN_H);
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(DrawTest, RectangleExtents) {
    GuardedFramebuffer fb;
    // Width and height are distances to the far edge, so 14 outlines 15 x 15 pixels, 10 to 24 and
    // 20 to 34. With the same arguments fill_rect covers only what lies between the edges, 11 to
    // 23 and 21 to 33.
    draw_rect(fb.pixels(), 10, 20, 14, 14, 255, 255, 255, 255);
    fill_rect(fb.pixels(), 10, 20, 14, 14, 0, 255, 0, 255);
    for (int y = 15; y < 40; ++y)
        for (int x = 5; x < 30; ++x) {
            const bool in_box = x >= 10 && x <= 24 && y >= 20 && y <= 34;
            const bool inside = x > 10 && x < 24 && y > 20 && y < 34;
            const uint32_t want = inside ? rgb(0, 255, 0) : in_box ? rgb(255, 255, 255) : 0;
            EXPECT_EQ(fb.at(x, y), want) << x << "," << y;
        }
}

TEST_F(DrawTest, FlatRectangleBlendsItsRowTwice) {
    GuardedFramebuffer fb;
    draw_rect(fb.pixels(), 0, 0, 3, 0, 255, 255, 255, 128);
    // With height 0 the top and bottom edges fall on one row and each blends it: 128 * 255 >> 8 =
    // 127, then (32640 + 127 * 127) >> 8 = 190. The ends get no third blend from the sides.
    const int once = (128 * 255) >> 8;
    const int twice = (128 * 255 + 127 * once) >> 8;
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(fb.at(x, 0), rgb(twice, twice, twice));
    EXPECT_EQ(fb.at(4, 0), 0u);
    EXPECT_EQ(fb.at(0, 1), 0u);
}

TEST_F(DrawTest, ClearRectSetsTheInsideToBlack) {
    GuardedFramebuffer fb(rgb(9, 9, 9));
    clear_rect(fb.pixels(), 100, 50, 4, 3);
    for (int y = 49; y <= 54; ++y)
        for (int x = 99; x <= 105; ++x) {
            const bool inside = x >= 101 && x <= 103 && y >= 51 && y <= 52;
            EXPECT_EQ(fb.at(x, y), inside ? 0u : rgb(9, 9, 9)) << x << "," << y;
        }
}

TEST_F(DrawTest, RectanglesFarOutsideWriteNothingOutside) {
    GuardedFramebuffer fb(rgb(9, 9, 9));
    draw_rect(fb.pixels(), -1000, -1000, 3000, 3000, 255, 0, 0, 255);
    draw_rect(fb.pixels(), 2000000000, 2000000000, 2000000000, 2000000000, 255, 0, 0, 255);
    fill_rect(fb.pixels(), -2000000000, -5, 2147483647, 2147483647, 0, 0, 255, 100);
    fill_rect(fb.pixels(), 600, 400, 1000, 1000, 0, 0, 255, 255);
    draw_dotted_vline(fb.pixels(), 5, 400, 1000000, 255, 255, 255, 255);
    draw_dotted_vline(fb.pixels(), -5, -400, 1000000, 255, 255, 255, 255);
    EXPECT_TRUE(fb.guards_intact());
    clear_rect(fb.pixels(), -100000, -100000, 300000, 300000);
    EXPECT_TRUE(fb.guards_intact());
    // A clear far larger than the screen must still reach every visible pixel, so clipping may not
    // drop the whole rectangle.
    for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) ASSERT_EQ(fb.pixels()[i], 0u);
    clear_rect(fb.pixels(), 620, 420, 50, 50);
    clear_rect(fb.pixels(), 2147483600, 2147483600, 2147483647, 2147483647);
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(DrawTest, DottedLineTakesEverySecondPixel) {
    GuardedFramebuffer fb;
    // Length 4 counts to the last row inclusive: dots at 10, 12 and 14.
    draw_dotted_vline(fb.pixels(), 3, 10, 4, 255, 255, 255, 255);
    for (int y = 8; y <= 16; ++y)
        EXPECT_EQ(fb.at(3, y), (y == 10 || y == 12 || y == 14) ? rgb(255, 255, 255) : 0u);
}

constexpr uint32_t UNDER = 0x123456;  // what lies under a face before it is painted
constexpr int BX = 100, BY = 200;     // button corner

// The expected face pixel (i, j) of the pattern-only wall tools; UNDER where untouched.
uint32_t wall_face(int tool, int i, int j, uint32_t colour) {
    const bool even = i % 2 == 0 && j % 2 == 0, both_odd = i % 2 && j % 2;
    // Dots lie on odd rows only and are staggered: odd columns in rows 1, 5, 9, 13 and even
    // columns in rows 3, 7, 11.
    const bool dot = j % 2 && ((j - 1) % 4 == 0 ? i % 2 == 1 : i % 2 == 0);
    switch (tool) {
        case TOOL_WALL_CONDUCTIVE:
            return even ? colour : 0x808080;
        case TOOL_WALL_LIQUID:
        case TOOL_WALL_CONDUCTOR:
            return even ? colour : UNDER;
        case TOOL_WALL_ELECTRONIC:
            // The right part is the left part's pattern inverted; in row 5 the split lies between
            // columns 10 and 11.
            return (i <= j + 5 ? !both_odd : both_odd) ? colour : UNDER;
        case TOOL_WALL_SOLID:
        case TOOL_WALL_EHOLE:
            return colour;
        default:
            return dot ? colour : UNDER;
    }
}

TEST_F(DrawTest, WallFaces) {
    const int tools[] = {TOOL_WALL_CONDUCTIVE, TOOL_WALL_LIQUID, TOOL_WALL_CONDUCTOR, TOOL_WALL_ELECTRONIC,
                         TOOL_WALL_SOLID,      TOOL_WALL_EHOLE,  TOOL_WALL_DETECTOR,  TOOL_FAN,
                         TOOL_WALL_ABSORB,     TOOL_WALL_AIR,    TOOL_WALL_GRANULAR,  TOOL_WALL_GAS};
    for (int tool : tools) {
        GuardedFramebuffer fb(UNDER);
        EXPECT_EQ(draw_tool_icon(fb.pixels(), BX, BY, tool, 0xABCDEF), 26);
        for (int j = 0; j <= 15; ++j)
            for (int i = 0; i <= 27; ++i) {
                const bool face = i >= 1 && i <= 26 && j >= 1 && j <= 14;
                const uint32_t want = face ? wall_face(tool, i, j, 0xABCDEF) : UNDER;
                ASSERT_EQ(fb.at(BX + i, BY + j), want) << "tool " << tool << " at " << i << "," << j;
            }
    }
}

// Two strokes, each 2 pixels wide, crossing in rows 7 and 8: row 4 has columns 10, 11 and 17, 18,
// and row 7 has 13 to 15.
bool on_red_x(int i, int j) {
    return j >= 4 && j <= 11 && (i == j + 6 || i == j + 7 || i == 21 - j || i == 22 - j);
}

TEST_F(DrawTest, RemoveWallsFaceIsHalfDottedUnderARedX) {
    GuardedFramebuffer fb(UNDER);
    draw_tool_icon(fb.pixels(), BX, BY, TOOL_REMOVE_WALLS, 0x808080);
    for (int j = 1; j <= 14; ++j)
        for (int i = 1; i <= 26; ++i) {
            // Column 13 keeps UNDER as a gap between the halves, except where the X, tested first
            // because it lies on top, crosses it.
            uint32_t want = UNDER;
            if (on_red_x(i, j))
                want = 0xFF0000;
            else if (i >= 14)
                want = 0x808080;
            else if (i <= 12)
                want = wall_face(TOOL_WALL_DETECTOR, i, j, 0x808080);
            ASSERT_EQ(fb.at(BX + i, BY + j), want) << i << "," << j;
        }
}

TEST_F(DrawTest, EraserShowsTheRedXOnItsColour) {
    GuardedFramebuffer fb(UNDER);
    draw_tool_icon(fb.pixels(), BX, BY, NONE, 0x000000);
    for (int j = 1; j <= 14; ++j)
        for (int i = 1; i <= 26; ++i)
            ASSERT_EQ(fb.at(BX + i, BY + j), on_red_x(i, j) ? 0xFF0000u : 0u) << i << "," << j;
}

// The face a labelled button should show: its colour with the label centred on it.
void expect_labelled_face(int tool, uint32_t colour, const char* label, int v) {
    GuardedFramebuffer fb(UNDER), want(UNDER);
    draw_tool_icon(fb.pixels(), BX, BY, tool, colour);
    // fill_rect leaves its edges alone, so 27 x 15 paints the 26 x 14 face from BX + 1, BY + 1.
    fill_rect(want.pixels(), BX, BY, 27, 15, (colour >> 16) & 255, (colour >> 8) & 255, colour & 255, 255);
    draw_text(want.pixels(), BX + 14 - text_width(label) / 2, BY + 4, label, v, v, v, 255);
    EXPECT_TRUE(fb.same_pixels(want)) << "tool " << tool << " colour " << colour;
}

TEST_F(DrawTest, LabelColourFollowsTheBrightnessTest) {
    expect_labelled_face(SALT, 0xFFFFFF, "SALT", 0);
    expect_labelled_face(STKM, 0x000000, "STKM", 255);
    expect_labelled_face(TOOL_AIR, 0xFFFFFF, "AIR", 0);
    expect_labelled_face(TOOL_VAC, 0x303030, "VAC", 255);
    // Elements weigh B + 3G + 2R, the pseudo-tools R + 3G + 2B: 0x003CFF is 435 for an
    // element (white label) and 690 for a pseudo-tool (black label).
    expect_labelled_face(DUST, 0x003CFF, "DUST", 255);
    expect_labelled_face(TOOL_HEAT, 0x003CFF, "HEAT", 0);
    // An element again: 224 + 3 * 128 + 2 * 208 = 1024 is bright, so the label is black.
    expect_labelled_face(C4, 0xD080E0, "C-4", 0);
}

TEST_F(DrawTest, StreamFaceHasTheWave) {
    GuardedFramebuffer fb(UNDER);
    draw_tool_icon(fb.pixels(), BX, BY, TOOL_STREAM, 0x808080);
    // Row offsets from row 8 for columns 9 to 26: the line starts at row 5, crosses row 8 at
    // columns 15 and 16, and is lowest, at row 11, from 19 to 23.
    const int wave[] = {-3, -3, -3, -3, -2, -1, 0, 0, 1, 2, 3, 3, 3, 3, 3, 2, 1, 0};
    for (int i = 9; i <= 26; ++i) EXPECT_EQ(fb.at(BX + i, BY + 8 + wave[i - 9]), 0xFFFFFFu) << i;
    for (int i = 1; i <= 26; ++i) EXPECT_EQ(fb.at(BX + i, BY + 1), 0xA0A0A0u);
    for (int j = 1; j <= 14; ++j)  // the wave ends on the ring, at row 8
        if (j != 8) {
            EXPECT_EQ(fb.at(BX + 26, BY + j), 0xA0A0A0u);
        }
    EXPECT_EQ(fb.at(BX + 20, BY + 13), 0u);
}

TEST_F(DrawTest, SignFaceStacksItsTwoGlyphs) {
    GuardedFramebuffer fb(UNDER), want(UNDER);
    draw_tool_icon(fb.pixels(), BX, BY, TOOL_SIGN, 0x808080);
    fill_rect(want.pixels(), BX, BY, 27, 15, 0xA0, 0xA0, 0xA0, 255);
    // Painting black one pixel further in leaves a ring of 0xA0A0A0 one pixel wide.
    fill_rect(want.pixels(), BX + 1, BY + 1, 25, 13, 0, 0, 0, 255);
    // 0xA1 goes first: both glyphs share an origin, and the white 0xA0 must win where they
    // overlap.
    draw_char(want.pixels(), BX + 9, BY + 3, 0xA1, 32, 64, 128, 255);
    draw_char(want.pixels(), BX + 9, BY + 3, 0xA0, 255, 255, 255, 255);
    EXPECT_TRUE(fb.same_pixels(want));
}

TEST_F(DrawTest, FacesAtTheEdgesStayInsideTheBuffer) {
    GuardedFramebuffer fb;
    // The width 26 comes back even for a face wholly outside, as at (-1000000, 1000000). At (600,
    // -13) only the face's last two rows reach the screen, as rows 0 and 1.
    for (int tool : {0, 1, 122, 123, 125, 126, 130, 136, 140, 200, -7})
        for (auto [x, y] :
             {std::pair{-20, -10}, {SCREEN_W - 5, SCREEN_H - 3}, {-1000000, 1000000}, {600, -13}})
            EXPECT_EQ(draw_tool_icon(fb.pixels(), x, y, tool, 0xFFFFFF), 26);
    EXPECT_TRUE(fb.guards_intact());
}

}  // namespace
