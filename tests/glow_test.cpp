// Tests of the glow pass: the kernel, the soft spot it paints, and the spread and decay
// of the glow field read in scan order.
#include "render/glow.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/world.h"

namespace {

class GlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        init_glow_kernel();
    }
    std::vector<uint32_t> fb = std::vector<uint32_t>(SCREEN_W * SCREEN_H, 0);
    uint32_t pixel(int x, int y) const { return fb[y * SCREEN_W + x]; }
};

TEST_F(GlowTest, KernelPeaksAtItsCentreAndLeavesTheLastRowAndColumnEmpty) {
    for (int y : {5, 6})
        for (int x : {5, 6}) EXPECT_EQ(glow_kernel[y][x], 193) << x << ", " << y;
    for (int k = 0; k < GLOW_KERNEL_SIZE; ++k) {
        EXPECT_EQ(glow_kernel[11][k], 0);
        EXPECT_EQ(glow_kernel[k][11], 0);
    }
    for (int y = 0; y < GLOW_KERNEL_SIZE; ++y)
        for (int x = 0; x < GLOW_KERNEL_SIZE; ++x) EXPECT_LE(glow_kernel[y][x], 193);
    EXPECT_GT(glow_kernel[0][1], 0);
}

TEST_F(GlowTest, IsolatedCellHalvesAndLosesFour) {
    // The first cell of the scan has no neighbour that was updated before it.
    struct Case {
        uint8_t before;
        uint8_t after;
    };
    for (const Case& k : {Case{9, 0}, {255, 123}, {8, 0}, {10, 1}, {11, 1}, {18, 5}, {1, 0}}) {
        SCOPED_TRACE(static_cast<int>(k.before));
        world_reset();
        glow_r[0][0] = k.before;
        glow_b[0][0] = k.before;
        draw_glow(fb.data());
        EXPECT_EQ(glow_r[0][0], k.after);
        EXPECT_EQ(glow_g[0][0], 0);
        EXPECT_EQ(glow_b[0][0], k.after);
    }
}

TEST_F(GlowTest, CellInsideTheGridGetsBackWhatItsEarlierNeighboursTook) {
    glow_r[40][70] = 9;
    glow_g[40][70] = 255;
    draw_glow(fb.data());
    EXPECT_EQ(glow_r[40][70], 0);
    // The three cells above and the one to the left were updated first: each took
    // 255 / 8 = 31 (and a little from each other) and kept 11 or 12, and each gives
    // back an eighth of that, 1: 259, halved 129, less 4.
    EXPECT_EQ(glow_g[39][69], 11);
    EXPECT_EQ(glow_g[39][70], 12);
    EXPECT_EQ(glow_g[40][69], 12);
    EXPECT_EQ(glow_g[40][70], 125);
}

TEST_F(GlowTest, SpreadReadsNeighboursAsTheScanLeftThem) {
    glow_g[30][10] = 80;
    glow_g[30][11] = 80;
    draw_glow(fb.data());
    // (10, 30) comes first: 80 + 80 / 8 = 90, halved 45, less 4. (11, 30) then sees 41:
    // 80 + 5 = 85, halved 42, less 4.
    EXPECT_EQ(glow_g[30][10], 41);
    EXPECT_EQ(glow_g[30][11], 38);
    // Cells around them take an eighth of what they see: the row below sees 41 and 38
    // (5 + 4 = 9, halved 4: out); the row above comes first and sees 80 and 80.
    EXPECT_EQ(glow_g[29][10], 6);  // 10 + 10 = 20, halved 10, less 4
    EXPECT_EQ(glow_g[31][10], 0);
}

TEST_F(GlowTest, CornerCellsSpreadOnlyWithinTheGrid) {
    glow_r[0][0] = 200;
    glow_r[CELLS_Y - 1][CELLS_X - 1] = 200;
    draw_glow(fb.data());
    EXPECT_EQ(glow_r[0][0], 96);  // no neighbour outside the grid is read
    EXPECT_EQ(glow_r[0][1], 2);   // 96 / 8 = 12, halved 6, less 4
    EXPECT_EQ(glow_r[1][0], 2);
    // The last cell comes last: its three neighbours already hold 8, 9 and 9, an
    // eighth of each is 1: 203, halved 101, less 4.
    EXPECT_EQ(glow_r[CELLS_Y - 2][CELLS_X - 2], 8);
    EXPECT_EQ(glow_r[CELLS_Y - 1][CELLS_X - 1], 97);
}

TEST_F(GlowTest, PaintsASoftSpotAroundTheCell) {
    glow_r[10][20] = 255;
    glow_g[10][20] = 100;
    draw_glow(fb.data());
    // Pixel (4x + dx, 4y + dy) gets alpha kernel[dy + 4][dx + 4], added on black.
    for (int dy = -3; dy <= 7; ++dy) {
        for (int dx = -3; dx <= 7; ++dx) {
            const int a = glow_kernel[dy + 4][dx + 4];
            const uint32_t expected = static_cast<uint32_t>(((255 * a) >> 8) << 16 | ((100 * a) >> 8) << 8);
            EXPECT_EQ(pixel(80 + dx, 40 + dy), expected) << dx << ", " << dy;
        }
    }
    EXPECT_EQ(pixel(80 + 1, 40 + 1), 0xC04B00u);  // centre alpha 193
    EXPECT_EQ(pixel(80 - 4, 40), 0u);
    EXPECT_EQ(pixel(80, 40 - 4), 0u);
    EXPECT_EQ(pixel(80 + 8, 40), 0u);
}

TEST_F(GlowTest, SpotsAtTheWorldEdgeAreClipped) {
    glow_b[0][0] = 255;
    glow_b[CELLS_Y - 1][CELLS_X - 1] = 255;
    draw_glow(fb.data());
    EXPECT_GT(pixel(0, 0), 0u);
    EXPECT_GT(pixel(SIM_W - 1, SIM_H - 1), 0u);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = SIM_W; x < SCREEN_W; ++x) ASSERT_EQ(pixel(x, y), 0u) << x << ", " << y;
    for (int y = SIM_H; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) ASSERT_EQ(pixel(x, y), 0u) << x << ", " << y;
}

}  // namespace
