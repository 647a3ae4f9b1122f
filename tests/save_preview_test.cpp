// save_preview: the wall patterns, element colours, the stick figure's outline and
// clipping, the picture's own size, and refusals.
#include <gtest/gtest.h>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "store/save.h"

namespace {

// Builds small worlds or hand-made save bytes, runs save_preview on them and compares the returned
// picture with expected pixels. Where a valid world is enough, a test places walls or particles in
// the global arrays, encodes a rectangle with save_encode and reads the picture through at().
// Where the encoder would not produce the input, craft_save joins a header and a raw body instead.
// The world is global state, so it is reset before each test. The picture's width is asserted
// before pixels are read, because at() does not check bounds.
class SavePreviewTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// Pixels are stored row by row, so (6, 2) in a picture 8 wide is pixels[22]. Callers must keep x
// and y inside the picture.
uint32_t at(const SavePreview& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

TEST_F(SavePreviewTest, WallPatterns) {
    // One cell per wall code 1..9 in a row; the patterns as 4 rows of 4 pixels.
    struct Case {
        int code;
        const char* rows[4];  // '#' painted in `colour`, '+' in 0xC0C0C0, '.' black
        uint32_t colour;
    } cases[] = {
        {1, {"####", "####", "####", "####"}, 0x808080}, {2, {"#.#.", "....", ".#.#", "...."}, 0x808080},
        {3, {"#.#.", "....", "#.#.", "...."}, 0xC0C0C0}, {4, {"#.#.", "....", ".#.#", "...."}, 0x8080FF},
        {5, {"....", "....", "....", "...."}, 0},        {6, {"#.#.", "....", ".#.#", "...."}, 0xFF8080},
        {7, {"####", "#.#.", "####", "#.#."}, 0x808080}, {8, {"+#+#", "####", "+#+#", "####"}, 0x808080},
        {9, {"....", "....", "....", "...."}, 0},
    };
    // Code 1 goes into cell 0 and code 9 into cell 8, so code c starts at pixel column (c - 1) * 4
    // and the nine cells fill the 36 x 4 picture exactly.
    for (const Case& c : cases) wall_map[0][c.code - 1] = static_cast<uint8_t>(c.code);
    std::vector<uint8_t> save = save_encode(0, 0, 36, 4);
    SavePreview p = save_preview(save.data(), save.size());
    ASSERT_EQ(p.width, 36);
    ASSERT_EQ(p.height, 4);
    for (const Case& c : cases)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                char m = c.rows[r][k];
                uint32_t want = m == '#' ? c.colour : m == '+' ? 0xC0C0C0 : 0;
                EXPECT_EQ(at(p, (c.code - 1) * 4 + k, r), want)
                    << "code " << c.code << " row " << r << " col " << k;
            }
}

TEST_F(SavePreviewTest, ParticlesInElementColoursOverWalls) {
    // The wall covers x 0..3, so the water lies on wall and the dust on empty ground. Pixels (0,
    // 0) and (5, 2) check that the particles did not disturb their surroundings.
    wall_map[0][0] = WALL_SOLID;
    put_particle(0, WATR, 1, 1);
    put_particle(1, DUST, 6, 2);
    std::vector<uint8_t> save = save_encode(0, 0, 8, 4);
    SavePreview p = save_preview(save.data(), save.size());
    ASSERT_EQ(p.width, 8);
    EXPECT_EQ(at(p, 1, 1), elements[WATR].colour);
    EXPECT_EQ(at(p, 6, 2), elements[DUST].colour);
    EXPECT_EQ(at(p, 0, 0), 0x808080u);
    EXPECT_EQ(at(p, 5, 2), 0u);
}

TEST_F(SavePreviewTest, StickFigureOutlineAndClipping) {
    put_particle(0, STKM, 10, 10);
    put_particle(1, STKM, 0, 0);    // its figure sticks out of the picture
    put_particle(2, STKM, 19, 23);  // and this one's legs below it
    stickman_present = 0;
    std::vector<uint8_t> save = save_encode(0, 0, 20, 24);
    SavePreview p = save_preview(save.data(), save.size());
    ASSERT_EQ(p.width, 20);
    ASSERT_EQ(p.height, 24);
    // The outline is a 5 x 5 square, two pixels out from the particle on each side. Its inside,
    // the particle's own pixel included, stays black.
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(at(p, 10 + d, 8), 0xFFE0B2u);
        EXPECT_EQ(at(p, 10 + d, 12), 0xFFE0B2u);
        EXPECT_EQ(at(p, 8, 10 + d), 0xFFE0B2u);
        EXPECT_EQ(at(p, 12, 10 + d), 0xFFE0B2u);
    }
    EXPECT_EQ(at(p, 10, 10), 0u);
    EXPECT_EQ(at(p, 11, 11), 0u);
    // Of the square around (0, 0) only the right edge at x = 2 and the bottom edge at y = 2 are
    // inside the picture. The square around (19, 23) still shows its top left corner at (19 - 2,
    // 23 - 2).
    EXPECT_EQ(at(p, 2, 0), 0xFFE0B2u);
    EXPECT_EQ(at(p, 0, 2), 0xFFE0B2u);
    EXPECT_EQ(at(p, 17, 21), 0xFFE0B2u);
}

TEST_F(SavePreviewTest, PictureHasTheSavesOwnSize) {
    // Wider than the world: not loadable, but it still has a picture.
    CraftedHeader h;
    h.bw = 200;
    h.bh = 1;
    std::vector<uint8_t> body(200, 0);
    body[199] = WALL_SOLID;
    // After the 200 wall bytes come 16 type bytes per cell, which is 800 x 4 pixels. The four
    // bytes appended below are the one particle's velocity pair, life and temperature.
    body.resize(200 + 800 * 4, 0);
    body[200 + 5] = WATR;
    body.insert(body.end(), {127, 127, 0, 0});
    std::vector<uint8_t> save = craft_save(h, body);
    SavePreview p = save_preview(save.data(), save.size());
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 4);
    EXPECT_EQ(at(p, 799, 3), 0x808080u);
    EXPECT_EQ(at(p, 5, 0), elements[WATR].colour);
    EXPECT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DOES_NOT_FIT);
}

TEST_F(SavePreviewTest, Refusals) {
    put_particle(0, DUST, 1, 1);
    std::vector<uint8_t> good = save_encode(0, 0, 4, 4);
    // The unmodified save must give a picture first, otherwise the refusals below would prove
    // nothing about the changed bytes.
    ASSERT_EQ(save_preview(good.data(), good.size()).width, 4);
    std::vector<uint8_t> too_new = good, cell = good, short_input(good.begin(), good.begin() + 15);
    too_new[4] = 42;
    cell[5] = 2;
    // One cell needs a wall byte and 16 type bytes, so these bodies end too early. In the last one
    // the fan's two velocity bytes use up what follows the wall byte.
    std::vector<uint8_t> types_cut = craft_save(CraftedHeader{}, {0, 0, 0});
    std::vector<uint8_t> only_walls = craft_save(CraftedHeader{}, {0});
    std::vector<uint8_t> fans_eat_all = craft_save(CraftedHeader{}, {WALL_FAN, 1, 2});
    for (const auto& s : {too_new, cell, short_input, types_cut, only_walls, fans_eat_all}) {
        SavePreview p = save_preview(s.data(), s.size());
        EXPECT_EQ(p.width, 0);
        EXPECT_TRUE(p.pixels.empty());
    }
}

}  // namespace
