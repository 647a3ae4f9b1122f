// Sign labels: where the box sits for each justification and near the top edge, the
// frame, the text and the leader, the live pressure and temperature read-outs, and
// labels at the world's edges and corners drawing only inside the buffer.
#include "app/signs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "tests/framebuffer_fixture.h"
#include "tests/sign_fixture.h"

namespace {

constexpr uint32_t GREY = rgb(192, 192, 192);
constexpr uint32_t BACKGROUND = rgb(10, 60, 20);  // the world under the labels

class SignsTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// The box and a little beyond must look like this: a grey outline, black inside and
// `label` in white at (x0 + 3, y0 + 3) over both (the widest read-outs reach past the
// right edge), the world untouched around it.
void expect_label(GuardedFramebuffer& fb, const SignBox& b, const char* label) {
    GuardedFramebuffer want(BACKGROUND);
    for (int y = b.y0; y <= b.y0 + b.h; ++y)
        for (int x = b.x0; x <= b.x0 + b.w; ++x) {
            if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) continue;
            const bool edge = x == b.x0 || x == b.x0 + b.w || y == b.y0 || y == b.y0 + b.h;
            want.set(x, y, edge ? GREY : 0);
        }
    draw_text(want.pixels(), b.x0 + 3, b.y0 + 3, label, 255, 255, 255, 255);
    int lit = 0;
    for (int y = b.y0; y <= b.y0 + b.h; ++y)
        for (int x = b.x0 - 1; x <= b.x0 + b.w + 4; ++x) {
            if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) continue;
            ASSERT_EQ(fb.at(x, y), want.at(x, y)) << "pixel " << x << "," << y;
            lit += want.at(x, y) == rgb(255, 255, 255);
        }
    EXPECT_GT(lit, 0) << "no text pixels in sight";
}

TEST_F(SignsTest, BoxPlacementByJustificationAndRow) {
    const int w = text_width("Hello") + 5;
    struct Case {
        int x, y, justify;
        SignBox want;
    } cases[] = {
        {100, 10, 0, {100, 14, w, 14}},
        {100, 10, 1, {100 - w / 2, 14, w, 14}},
        {100, 10, 2, {100 - w, 14, w, 14}},
        {100, 18, 1, {100 - w / 2, 22, w, 14}},
        {100, 19, 0, {100, 1, w, 14}},
        {300, 200, 2, {300 - w, 182, w, 14}},
        {300, 383, 1, {300 - w / 2, 365, w, 14}},
        {50, 0, 0, {50, 4, w, 14}},
        {50, 50, 9, {50, 32, w, 14}},  // a justification a save may carry beyond 0..2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " justify " << c.justify);
        put_sign(0, c.x, c.y, c.justify, "Hello");
        const SignBox b = sign_box(0);
        EXPECT_EQ(b.x0, c.want.x0);
        EXPECT_EQ(b.y0, c.want.y0);
        EXPECT_EQ(b.w, c.want.w);
        EXPECT_EQ(b.h, c.want.h);
    }
}

TEST_F(SignsTest, LabelFrameTextAndLeader) {
    // The leader runs from the anchor toward the label: down under the top rows, up
    // elsewhere; right, straight or left by the justification. A justification beyond
    // 0..2 is drawn as 0, like its box.
    struct Case {
        int x, y, justify, dx, dy;
    } cases[] = {
        {200, 10, 0, 1, 1},  {200, 10, 1, 0, 1},    {200, 10, 2, -1, 1},  {200, 19, 0, 1, -1},
        {200, 19, 1, 0, -1}, {200, 100, 2, -1, -1}, {200, 100, 5, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " justify " << c.justify);
        world_reset();
        GuardedFramebuffer fb(BACKGROUND);
        put_sign(0, c.x, c.y, c.justify, "Sign text");
        draw_signs(fb.pixels());
        const SignBox b = sign_box(0);
        expect_label(fb, b, "Sign text");
        for (int k = 0; k < 4; ++k) EXPECT_EQ(fb.at(c.x + k * c.dx, c.y + k * c.dy), GREY) << "leader " << k;
        EXPECT_EQ(fb.at(c.x + 4 * c.dx, c.y + 4 * c.dy), GREY) << "the leader meets the frame";
        EXPECT_EQ(fb.at(c.x - c.dx - (c.dx == 0), c.y - c.dy), BACKGROUND) << "behind the anchor";
        // Outside the box and the leader the world stays as it was.
        EXPECT_EQ(fb.at(b.x0 - 1, b.y0 + 5), BACKGROUND);
        EXPECT_EQ(fb.at(b.x0 + b.w + 1, b.y0 + 5), BACKGROUND);
        EXPECT_EQ(fb.at(b.x0 + 5, b.y0 - 1), BACKGROUND);
        EXPECT_EQ(fb.at(b.x0 + 5, b.y0 + b.h + 1), BACKGROUND);
    }
}

TEST_F(SignsTest, TopRowsHangTheLabelBelowOthersAbove) {
    GuardedFramebuffer fb(BACKGROUND);
    put_sign(0, 100, 10, 0, "low");
    put_sign(1, 300, 19, 0, "high");
    draw_signs(fb.pixels());
    EXPECT_EQ(sign_box(0).y0, 14);
    EXPECT_EQ(sign_box(1).y0, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(fb.at(100 + k, 10 + k), GREY);
        EXPECT_EQ(fb.at(300 + k, 19 - k), GREY);
    }
    expect_label(fb, sign_box(0), "low");
    expect_label(fb, sign_box(1), "high");
}

TEST_F(SignsTest, FreeSlotsAreNotDrawn) {
    GuardedFramebuffer fb(BACKGROUND);
    put_sign(4, 100, 100, 1, "");
    draw_signs(fb.pixels());
    GuardedFramebuffer untouched(BACKGROUND);
    EXPECT_TRUE(fb.same_pixels(untouched));
}

TEST_F(SignsTest, PressureProbeShowsTheAnchorCell) {
    put_sign(0, 41, 50, 0, "{p}");
    put_sign(1, 300, 300, 1, "{p}");
    air_pressure[50 / 4][41 / 4] = 1.5f;
    air_pressure[300 / 4][300 / 4] = -123.456f;
    air_pressure[50 / 4][41 / 4 + 1] = 99.0f;  // the neighbouring cell is not read
    GuardedFramebuffer fb(BACKGROUND);
    draw_signs(fb.pixels());
    EXPECT_EQ(sign_box(0).w, text_width("Давление: -000.00"_cp1251));
    expect_label(fb, sign_box(0), "Давление: 1.50"_cp1251);
    expect_label(fb, sign_box(1), "Давление: -123.46"_cp1251);
}

TEST_F(SignsTest, TemperatureProbeFollowsTheParticleUnderTheAnchor) {
    put_sign(0, 100, 100, 0, "{t}");
    EXPECT_EQ(sign_box(0).w, text_width("Темп.: 0000.00"_cp1251));
    {
        GuardedFramebuffer fb(BACKGROUND);
        draw_signs(fb.pixels());
        expect_label(fb, sign_box(0), "Темп.: 0.00"_cp1251);
    }
    // The first particle of a fresh world takes slot 0: its map value is below 256.
    const int i = create_particle(-1, 100, 100, METL);
    ASSERT_EQ(i, 0);
    for (float t : {22.0f, 1234.5f, -40.25f}) {
        SCOPED_TRACE(t);
        temperature_of(i) = t;
        GuardedFramebuffer fb(BACKGROUND);
        draw_signs(fb.pixels());
        char want[64];
        std::snprintf(want, sizeof want, "Темп.: %4.2f"_cp1251, t);
        expect_label(fb, sign_box(0), want);
    }
    // A particle in a later slot, and a wall-blocked pixel.
    put_sign(1, 200, 200, 0, "{t}");
    put_sign(2, 220, 220, 0, "{t}");
    const int j = create_particle(-1, 200, 200, WATR);
    ASSERT_GT(j, 0);
    temperature_of(j) = 3.25f;
    particle_map[220][220] = PMAP_WALL;
    GuardedFramebuffer fb(BACKGROUND);
    draw_signs(fb.pixels());
    expect_label(fb, sign_box(1), "Темп.: 3.25"_cp1251);
    expect_label(fb, sign_box(2), "Темп.: 0.00"_cp1251);
}

TEST_F(SignsTest, SignsAtTheEdgesAndCornersDrawOnlyInsideTheBuffer) {
    // Every corner and edge midpoint, every justification, each kind of text; with wild
    // values in the probed cell and particle. The sanitizer build checks the reads.
    const std::string widest(255, 'W');
    const char* texts[] = {"{p}", "{t}", "x", widest.c_str(), "two\nlines\x08r red"};
    const int xs[] = {0, 1, 305, 610, 611};
    const int ys[] = {0, 18, 19, 200, 382, 383};
    const int i = create_particle(-1, 300, 300, DUST);
    ASSERT_GE(i, 0);
    temperature_of(i) = -3.0e38f;
    GuardedFramebuffer fb;
    for (const char* text : texts)
        for (int justify : {0, 1, 2, 255})
            for (int x : xs)
                for (int y : ys) {
                    SCOPED_TRACE(testing::Message() << x << "," << y << " justify " << justify);
                    air_pressure[y / 4][x / 4] = 3.0e38f;
                    particle_map[y][x] = pmap_value(i, DUST);
                    put_sign(0, x, y, justify, text);
                    for (int k = 0; k < SCREEN_W * SCREEN_H; ++k) fb.pixels()[k] = BACKGROUND;
                    draw_signs(fb.pixels());
                    ASSERT_TRUE(fb.guards_intact());
                    EXPECT_EQ(fb.at(x, y), GREY) << "the anchor's leader pixel";
                }
}

TEST_F(SignsTest, LabelPartlyOffTheScreenDrawsItsVisiblePart) {
    GuardedFramebuffer fb(BACKGROUND);
    put_sign(0, 8, 100, 2, "A long label here");   // box starts left of column 0
    put_sign(1, 605, 200, 0, "Another long one");  // box runs past column 625
    draw_signs(fb.pixels());
    ASSERT_LT(sign_box(0).x0, 0);
    ASSERT_GT(sign_box(1).x0 + sign_box(1).w, SCREEN_W);
    expect_label(fb, sign_box(0), "A long label here");
    expect_label(fb, sign_box(1), "Another long one");
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(SignsTest, AnchorsOutsideTheWorldAreLeftAlone) {
    // No save or tool makes one; such a slot is neither drawn nor read through.
    GuardedFramebuffer fb(BACKGROUND);
    put_sign(0, -1, 100, 0, "{t}");
    put_sign(1, 612, 100, 0, "{p}");
    put_sign(2, 100, 384, 0, "text");
    put_sign(3, -2147483647 - 1, 2147483647, 2, "text");
    draw_signs(fb.pixels());
    GuardedFramebuffer untouched(BACKGROUND);
    EXPECT_TRUE(fb.same_pixels(untouched));
    EXPECT_FALSE(sign_shown(0));
    EXPECT_TRUE(sign_in_use(0));
}

TEST_F(SignsTest, GlyphButtonActiveAndNot) {
    // Active: a white 16 x 16 square with the glyph in black. Inactive: a white frame
    // of the same square with the glyph in white over what was there.
    struct Case {
        int active;
        uint32_t inside, glyph_r;
    } cases[] = {{1, rgb(255, 255, 255), 0}, {0, BACKGROUND, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        GuardedFramebuffer fb(BACKGROUND), want(BACKGROUND);
        draw_glyph_button(fb.pixels(), 100, 100, 0x9E, c.active);
        for (int y = 100; y <= 115; ++y)
            for (int x = 100; x <= 115; ++x) {
                const bool edge = x == 100 || x == 115 || y == 100 || y == 115;
                want.set(x, y, edge ? rgb(255, 255, 255) : c.inside);
            }
        draw_char(want.pixels(), 103, 102, 0x9E, c.glyph_r, c.glyph_r, c.glyph_r, 255);
        EXPECT_TRUE(fb.same_pixels(want));
        EXPECT_NE(fb.at(103 + glyph_width(0x9E) / 2, 107), c.inside) << "the glyph shows";
    }
}

}  // namespace
