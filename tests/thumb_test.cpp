// Thumbnails: what thumb_encode records, the block averages of thumb_render with
// their wall weight and rounding, the drawn size, and refusals.
#include "store/thumb.h"

#include <gtest/gtest.h>

#include <cstring>

#include "save_fixtures.h"
#include "sim/elements.h"

namespace {

// Fills the target before each test, so a pixel that was never written can be told from an empty
// block, which is drawn as 0.
constexpr uint32_t SENTINEL = 0x123456;

// The simulated world is global, so each test starts from a reset one. The target is a member
// because GoogleTest allocates the fixture on the heap, which keeps a whole screen of pixels off
// the stack.
class ThumbTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        std::fill(std::begin(target), std::end(target), SENTINEL);
    }
    uint32_t at(int x, int y) const { return target[y * SCREEN_W + x]; }
    uint32_t target[SCREEN_W * SCREEN_H];
};

// Channels are not masked, so each must lie in 0..255 or it spills into its neighbour.
uint32_t rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

TEST_F(ThumbTest, RawBytesRecordElementsAndWalls) {
    put_particle(0, WATR, 5, 7);
    put_particle(1, DUST, 5, 7);   // the later index wins
    put_particle(2, OIL, 700, 7);  // off the world
    // Cell (20, 10) covers pixels 80..83 of rows 40..43, hence the probes at its first and last
    // pixel and at the row just below it.
    wall_map[10][20] = WALL_FAN;
    std::vector<uint8_t> raw = thumb_encode(false);
    ASSERT_EQ(raw.size(), THUMB_RAW_SIZE);
    EXPECT_EQ(raw[7 * SIM_W + 5], DUST);
    EXPECT_EQ(raw[40 * SIM_W + 80], 255);
    EXPECT_EQ(raw[43 * SIM_W + 83], 255);
    EXPECT_EQ(raw[44 * SIM_W + 83], 0);
    int nonzero = 0;
    for (uint8_t b : raw) nonzero += b != 0;
    // 16 wall pixels plus the one shared by WATR and DUST. Had the OIL at x 700 been written
    // unclipped, it would have landed further on in row 8 and made 18.
    EXPECT_EQ(nonzero, 17);
}

TEST_F(ThumbTest, CompressedFormIsHeaderAndStream) {
    put_particle(0, WATR, 5, 7);
    std::vector<uint8_t> raw = thumb_encode(false);
    std::vector<uint8_t> packed = thumb_encode(true);
    ASSERT_GT(packed.size(), 8u);
    const uint8_t header[8] = {0x53, 0x68, 0x49, 0x74, 58, 4, 153, 96};
    EXPECT_EQ(std::memcmp(packed.data(), header, 8), 0);
    // One byte of slack lets a stream that is one byte too long decompress, so that it shows up as
    // a wrong size in the comparison below.
    std::vector<uint8_t> out(THUMB_RAW_SIZE + 1);
    unsigned int n = static_cast<unsigned int>(out.size());
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &n,
                                         reinterpret_cast<char*>(packed.data() + 8),
                                         static_cast<unsigned int>(packed.size() - 8), 0, 0),
              BZ_OK);
    out.resize(n);
    EXPECT_EQ(out, raw);
}

TEST_F(ThumbTest, WallBlocksAtScalesSixAndFour) {
    for (int cy = 0; cy < 6; ++cy)
        for (int cx = 0; cx < 6; ++cx) wall_map[cy][cx] = WALL_SOLID;
    std::vector<uint8_t> raw = thumb_encode(false);
    ASSERT_EQ(thumb_render(raw.data(), raw.size(), false, target, 0, 0, 6), THUMB_OK);
    // A wall pixel adds 256 to each channel and 2 to the weight: 36 * 256 = 9216, weight 72, 256 /
    // 72 = 3, and 9216 * 3 >> 8 = 108. At scale 4 the division is exact (256 / 32 = 8), which
    // gives 128.
    EXPECT_EQ(at(0, 0), rgb(108, 108, 108));
    EXPECT_EQ(at(3, 3), rgb(108, 108, 108));
    EXPECT_EQ(at(4, 4), 0u);  // an empty block draws black
    ASSERT_EQ(thumb_render(raw.data(), raw.size(), false, target, 0, 0, 4), THUMB_OK);
    EXPECT_EQ(at(0, 0), rgb(128, 128, 128));
    EXPECT_EQ(at(5, 5), rgb(128, 128, 128));
}

TEST_F(ThumbTest, EmptyPixelsCarryNoWeight) {
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            if (x >= 6 || y < 3) put_particle(y * 12 + x, WATR, static_cast<float>(x), static_cast<float>(y));
    std::vector<uint8_t> raw = thumb_encode(false);
    ASSERT_EQ(thumb_render(raw.data(), raw.size(), false, target, 0, 0, 6), THUMB_OK);
    // Block 0 is half water, block 1 all water: 18 * c * (256 / 18) >> 8 against
    // 36 * c * (256 / 36) >> 8.
    const uint32_t c = elements[WATR].colour;
    // 256 / n is cut to an integer first: 18 * 14 and 36 * 7 are both 252, so the half-filled
    // block comes out as bright as the full one.
    auto expect = [](int channel, int n) { return n * channel * (256 / n) >> 8; };
    int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    EXPECT_EQ(at(0, 0), rgb(expect(r, 18), expect(g, 18), expect(b, 18)));
    EXPECT_EQ(at(1, 0), rgb(expect(r, 36), expect(g, 36), expect(b, 36)));
    EXPECT_NEAR(static_cast<int>(at(0, 0) & 0xFF), static_cast<int>(b), 8);
}

TEST_F(ThumbTest, MixedBlockWeighsWallsTwice) {
    wall_map[0][0] = WALL_SOLID;  // pixels 0..3 of rows 0..3
    put_particle(0, DUST, 4, 0);  // and one DUST pixel in the 8 x 8 block
    std::vector<uint8_t> raw = thumb_encode(false);
    ASSERT_EQ(thumb_render(raw.data(), raw.size(), false, target, 10, 20, 8), THUMB_OK);
    const int w = 16 * 2 + 1;
    const uint32_t c = elements[DUST].colour;
    // The 16 wall pixels weigh 32 and the DUST pixel 1, so the factor is 256 / 33 = 7. A DUST
    // channel of 255 gives (4096 + 255) * 7 >> 8 = 118.
    auto channel = [&](int v) { return (16 * 256 + v) * (256 / w) >> 8; };
    EXPECT_EQ(at(10, 20), rgb(channel((c >> 16) & 0xFF), channel((c >> 8) & 0xFF), channel(c & 0xFF)));
}

TEST_F(ThumbTest, SizeAtScaleSixCoversTheWorld) {
    for (int i = 0; i < MAX_PARTICLES; ++i)
        put_particle(i, DUST, static_cast<float>(i % SIM_W), static_cast<float>(i / SIM_W));
    std::vector<uint8_t> packed = thumb_encode(true);
    ASSERT_EQ(thumb_render(packed.data(), packed.size(), true, target, 3, 2, 6), THUMB_OK);
    const uint32_t dust = elements[DUST].colour;
    uint32_t drawn = rgb(((dust >> 16) & 0xFF) * 36 * 7 >> 8, ((dust >> 8) & 0xFF) * 36 * 7 >> 8,
                         (dust & 0xFF) * 36 * 7 >> 8);
    // The scan runs past the right and bottom edges of the 102 x 64 picture, and the offset (3, 2)
    // leaves a margin on the other two sides, so a stray write next to any edge is caught.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 110; ++x) {
            bool inside = x >= 3 && x < 3 + 102 && y >= 2 && y < 2 + 64;
            ASSERT_EQ(at(x, y), inside ? drawn : SENTINEL) << x << "," << y;
        }
}

TEST_F(ThumbTest, DrawingClipsToTheTarget) {
    std::vector<uint8_t> raw(THUMB_RAW_SIZE, DUST);
    EXPECT_EQ(thumb_render(raw.data(), raw.size(), false, target, 500, 400, 1), THUMB_OK);
    // At scale 1 the weight is 1 and the factor 256, so the colour arrives unchanged.
    EXPECT_EQ(at(SCREEN_W - 1, SCREEN_H - 1), rgb(0xFF, 0xE0, 0xA0));
    // The picture ends left of and above the screen; drawing nothing still counts as success.
    EXPECT_EQ(thumb_render(raw.data(), raw.size(), false, target, -700, -700, 1), THUMB_OK);
}

TEST_F(ThumbTest, Refusals) {
    std::vector<uint8_t> good = thumb_encode(true);
    std::vector<uint8_t> too_new = good, cells = good, grid = good, magic = good;
    too_new[4] = 59;
    // Getting THUMB_TOO_NEW rather than THUMB_DAMAGED shows that the version byte is judged before
    // the stream is unpacked.
    std::fill(too_new.begin() + 8, too_new.end(), 0xEE);  // would not decompress
    cells[5] = 5;
    grid[6] = 152;
    magic[0] = 0;
    std::vector<uint8_t> cut(good.begin(), good.end() - 4);
    const uint8_t placeholder[4] = {0, 0, 0, 0};
    std::vector<uint8_t> bad_byte(THUMB_RAW_SIZE, 0), short_raw(THUMB_RAW_SIZE - 1, 0);
    bad_byte[SIM_W * 7] = 100;

    EXPECT_EQ(thumb_render(placeholder, 4, true, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(thumb_render(placeholder, 4, false, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(thumb_render(too_new.data(), too_new.size(), true, target, 0, 0, 6), THUMB_TOO_NEW);
    EXPECT_EQ(thumb_render(cells.data(), cells.size(), true, target, 0, 0, 6), THUMB_WRONG_GRID);
    EXPECT_EQ(thumb_render(grid.data(), grid.size(), true, target, 0, 0, 6), THUMB_WRONG_GRID);
    EXPECT_EQ(thumb_render(magic.data(), magic.size(), true, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(thumb_render(cut.data(), cut.size(), true, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(thumb_render(short_raw.data(), short_raw.size(), false, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(thumb_render(good.data(), good.size(), true, target, 0, 0, 0), THUMB_DAMAGED);
    EXPECT_EQ(at(0, 0), SENTINEL);  // nothing drawn so far
    // A bad byte in row 7 stops at block row 1 of scale 6; row 0 stays drawn.
    EXPECT_EQ(thumb_render(bad_byte.data(), bad_byte.size(), false, target, 0, 0, 6), THUMB_DAMAGED);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(101, 0), 0u);
    // The bad byte is in column 0, so block row 1 fails before its first pixel is written.
    EXPECT_EQ(at(0, 1), SENTINEL);
}

}  // namespace
