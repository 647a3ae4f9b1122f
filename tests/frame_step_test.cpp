// Tests of the frame step: the particle map and free-list rebuild, the wall pass
// (patterns, colours, map marks, glow, charge decay) and the world pixel helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "render/walls_draw.h"
#include "render/world_pass.h"
#include "render/world_pixels.h"
#include "sim/air.h"
#include "sim/live_slots.h"
#include "sim/particle_map.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

// Runs the stages of a frame on small hand-made worlds and compares the results with values worked
// out in the tests. Particle records are written directly, then the rebuild derives the particle
// map, the free list and the live bits from them. The wall pass follows, because its marks must
// overwrite map entries and because it also updates glow and charge. Other tests run the whole
// frame step to check the order of its stages, and the last ones check the pixel arithmetic and
// its bounds. The scan direction of a rebuild depends on the random generator, so tests that need
// one direction seed it first.
constexpr uint32_t BACKGROUND = 0x010203;

class FrameStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        air_init_kernel();
    }

    // Google Test builds a new fixture for each test, so the buffer starts black every time. Tests
    // that must tell black from untouched fill it with BACKGROUND.
    std::vector<uint32_t> fb = std::vector<uint32_t>(SCREEN_W * SCREEN_H, 0);

    uint32_t& pixel(int x, int y) { return fb[y * SCREEN_W + x]; }
};

// Seeds the generator so that the next draw is odd (backward scan) or even.
void seed_for_scan(bool backward) {
    // Tries seeds until the first draw has the wanted parity, then seeds again so that the rebuild
    // receives that same draw. No other draw may come between this call and the rebuild.
    for (uint64_t seed = 1;; ++seed) {
        rng_seed(seed);
        const bool odd = rand15() & 1;
        rng_seed(seed);
        if (odd == backward) return;
    }
}

// Writes only the record. The map, the free list and the live bits stay out of date until the next
// rebuild, and life keeps its old value.
void place(int index, int type, float x, float y) {
    particles[index].type = type;
    particles[index].x = x;
    particles[index].y = y;
}

// The free list from free_head, in order.
std::vector<int> free_list() {
    std::vector<int> list;
    // Free slots are chained through life. The size limit ends the walk on a cyclic list, which
    // then comes out too long and fails the size check.
    for (int i = free_head; i != -1 && static_cast<int>(list.size()) <= MAX_PARTICLES; i = particles[i].life)
        list.push_back(i);
    return list;
}

TEST_F(FrameStepTest, RebuildInBothScanDirections) {
    for (bool backward : {false, true}) {
        world_reset();
        place(5, 1, 10.2f, 20.4f);
        place(9, 2, 9.6f, 19.5f);  // rounds to the same pixel (10, 20)
        // In a used slot life belongs to the particle, so the rebuild must not write a link into
        // it.
        particles[5].life = 77;
        particle_map[100][100] = pmap_value(3, 4);  // stale entry from an earlier frame
        seed_for_scan(backward);
        rebuild_particle_map();

        // The map names the particle visited last.
        EXPECT_EQ(particle_map[20][10], backward ? pmap_value(5, 1) : pmap_value(9, 2)) << backward;
        EXPECT_EQ(particle_map[100][100], 0u);
        EXPECT_EQ(particles[5].life, 77);

        const std::vector<int> list = free_list();
        ASSERT_EQ(list.size(), static_cast<size_t>(MAX_PARTICLES - 2));
        // Each free slot is pushed on the front, so the list runs against the scan: a backward
        // scan visits slot 0 last and leaves it at the head.
        if (backward) {
            EXPECT_EQ(list.front(), 0);
            EXPECT_EQ(list.back(), MAX_PARTICLES - 1);
        } else {
            EXPECT_EQ(list.front(), MAX_PARTICLES - 1);
            EXPECT_EQ(list.back(), 0);
        }
        // A strictly rising or falling list cannot repeat a slot. Together with its length and the
        // absence of 5 and 9, this proves that every free slot is listed exactly once.
        for (size_t i = 1; i < list.size(); ++i) {
            ASSERT_EQ(list[i] > list[i - 1], backward) << i;
            ASSERT_NE(list[i], 5);
            ASSERT_NE(list[i], 9);
        }
        EXPECT_EQ(particles[list.back()].life, -1);
    }
}

// The map, the free links and the free list's head that one scan over all slots in
// the given order makes, worked out here from the records without changing them.
struct OneScan {
    // The map is kept flat as y * SIM_W + x. MAX_PARTICLES entries are enough because there is one
    // slot for each world pixel.
    std::vector<uint32_t> map = std::vector<uint32_t>(MAX_PARTICLES, 0);
    std::vector<int> links = std::vector<int>(MAX_PARTICLES, 0);
    int head = -1;
};

OneScan one_scan(bool backward) {
    OneScan r;
    for (int k = 0; k < MAX_PARTICLES; ++k) {
        const int i = backward ? MAX_PARTICLES - 1 - k : k;
        const Particle& p = particles[i];
        if (p.type == 0) {
            // The slot links to the previous head and then becomes the head, so the first free
            // slot visited ends the list with -1.
            r.links[i] = r.head;
            r.head = i;
            continue;
        }
        r.links[i] = p.life;
        // The cast needs finite coordinates that fit an int, as converting other values is
        // undefined in C++. The particles placed for this scan meet that.
        const int x = static_cast<int>(p.x + 0.5f), y = static_cast<int>(p.y + 0.5f);
        if (in_world(x, y)) r.map[y * SIM_W + x] = pmap_value(i, p.type);
    }
    return r;
}

// Free and used slots in every arrangement a group of eight and a word of 64 can have
// (free runs, single particles, a word that filled up since the last rebuild, several
// particles on one pixel, one outside the world, stale links), rebuilt twice in each
// pair of scan directions: the map, the links and the head are those of one scan.
TEST_F(FrameStepTest, RebuildMatchesOneScanOverAllSlots) {
    for (bool first_backward : {false, true}) {
        for (bool second_backward : {false, true}) {
            world_reset();
            // Fills words 10 and 11 of the live bits completely, so there is no free slot to link
            // in either.
            for (int i = 64 * 10; i < 64 * 12; ++i) place(i, 1 + i % 3, static_cast<float>(i % SIM_W), 5.0f);
            place(0, 2, 3.0f, 4.0f);
            place(MAX_PARTICLES - 1, 3, 3.2f, 3.9f);  // (3, 4) again
            place(64 * 100 + 7, 4, 10.0f, 20.0f);
            place(64 * 100 + 8, 5, 10.4f, 19.6f);  // (10, 20) again, the next group
            // The last slot of one word and the first of the next share a pixel, so the winner
            // depends on the order in which words are visited.
            place(64 * 200 + 63, 6, 30.0f, 40.0f);
            place(64 * 201, 7, 30.0f, 40.0f);
            place(64 * 3000 + 33, 8, 30.0f, 40.0f);  // three on (30, 40)
            place(64 * 3001 + 2, 9, -5.0f, 60.0f);   // outside: in use, not mapped
            // These slots are free, so the values are leftovers that the rebuild must replace with
            // links.
            for (int i : {7, 64 * 50 + 3, 64 * 3500 + 60, MAX_PARTICLES - 9}) particles[i].life = 1000 + i;
            seed_for_scan(first_backward);
            rebuild_particle_map();
            // Since then: a free word gets particles, a used one empties, links go stale.
            place(64 * 400 + 17, 10, 50.0f, 60.0f);
            place(64 * 400 + 40, 11, 50.0f, 60.0f);
            // Word 10 goes from completely used to completely free, while its neighbour stays
            // full.
            for (int i = 64 * 10; i < 64 * 11; ++i) particles[i].type = 0;
            particles[64 * 100 + 7].type = 0;
            // Nothing else changes in this word of free slots, yet its stale link must still be
            // replaced. A rebuild that skipped the word as unchanged would keep 12345.
            particles[64 * 2000 + 5].life = 12345;
            // Worked out before the second rebuild, so any damage it does to a record in use shows
            // up as a difference.
            const OneScan expected = one_scan(second_backward);
            seed_for_scan(second_backward);
            rebuild_particle_map();
            EXPECT_EQ(free_head, expected.head) << first_backward << second_backward;
            // Differences are counted so that one mistake gives one failure message and not one
            // for every slot.
            int map_differences = 0, link_differences = 0;
            for (int k = 0; k < MAX_PARTICLES; ++k) {
                map_differences += (&particle_map[0][0])[k] != expected.map[k];
                link_differences += particles[k].life != expected.links[k];
            }
            EXPECT_EQ(map_differences, 0) << first_backward << second_backward;
            EXPECT_EQ(link_differences, 0) << first_backward << second_backward;
            int bit_differences = 0;  // the live bits name exactly the slots in use
            for (int k = 0; k < MAX_PARTICLES; ++k)
                bit_differences += ((live_slot_bits[k / 64] >> (k % 64)) & 1) != (particles[k].type != 0);
            EXPECT_EQ(bit_differences, 0) << first_backward << second_backward;
        }
    }
}

// Comparing generator states catches an extra draw as well as a missing one. A different number of
// draws would shift all later random results for a given seed.
TEST_F(FrameStepTest, RebuildDrawsOneRandomNumber) {
    rng_seed(1234);
    rand15();
    const uint64_t after_one = rng_state;
    rng_seed(1234);
    rebuild_particle_map();
    EXPECT_EQ(rng_state, after_one);
}

TEST_F(FrameStepTest, FullWorldLeavesNoFreeSlot) {
    // Gives each slot its own pixel in row order, so the last slot lands on (611, 383).
    for (int i = 0; i < MAX_PARTICLES; ++i)
        place(i, 1, static_cast<float>(i % SIM_W), static_cast<float>(i / SIM_W));
    rebuild_particle_map();
    EXPECT_EQ(free_head, -1);
    EXPECT_EQ(particle_map[383][611], pmap_value(MAX_PARTICLES - 1, 1));
}

TEST_F(FrameStepTest, OnlyParticlesThatRoundIntoTheWorldAreMapped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        bool mapped;
        int px, py;
    };
    // Coordinates are rounded by adding 0.5 and cutting towards zero. So 611.5 becomes 612 and
    // falls outside, while -0.7 becomes -0.2 and is cut to 0, and -1.5 becomes -1 and falls
    // outside.
    const Case cases[] = {
        {611.4f, 50.0f, true, 611, 50}, {611.5f, 50.0f, false, 0, 0},   {-0.7f, 50.0f, true, 0, 50},
        {-1.5f, 50.0f, false, 0, 0},    {30.0f, 383.4f, true, 30, 383}, {30.0f, 383.5f, false, 0, 0},
        {30.0f, -1.2f, true, 30, 0},    {nan, 10.0f, false, 0, 0},      {10.0f, inf, false, 0, 0},
        {-1e30f, 10.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        world_reset();
        place(42, 3, c.x, c.y);
        rebuild_particle_map();
        // Counting entries over the whole map also catches a particle written to a wrong pixel
        // when none should appear.
        int found = 0;
        for (int y = 0; y < SIM_H; ++y)
            for (int x = 0; x < SIM_W; ++x)
                if (particle_map[y][x]) {
                    ++found;
                    EXPECT_EQ(x, c.px);
                    EXPECT_EQ(y, c.py);
                    EXPECT_EQ(particle_map[y][x], pmap_value(42, 3));
                }
        EXPECT_EQ(found, c.mapped ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(particles[42].type, 3);  // kept in the array even when off the map
    }
}

// One wall cell's look: 16 characters row by row, '.' untouched, 'a' the main colour,
// 'b' the second colour, '0' set to black.
struct WallCase {
    const char* name;
    // The charge is the value before the pass. It selects the charged look, and the pass then
    // lowers it by one.
    uint8_t wall, charge;
    const char* look;
    uint32_t a, b;
    // Whether all 16 pixels of the cell become PMAP_WALL in the particle map.
    bool marks;
    // The glow after one pass that starts from zero.
    uint8_t glow_r, glow_g, glow_b;
};

// The glow does not grow with the charge: a liquid wall at 5 and a conductor at 16 both add 16. A
// charged electronic wall draws just the pixels its uncharged pattern leaves out, and marks
// nothing. Kinds that draw nothing still lose charge, as the none and fill_mark rows show.
const WallCase wall_cases[] = {
    {"none", WALL_NONE, 3, "................", 0, 0, false, 0, 0, 0},
    {"solid", WALL_SOLID, 0, "aaaaaaaaaaaaaaaa", 0x808080, 0, true, 0, 0, 0},
    {"absorb", WALL_ABSORB, 0, "a.a......a.a....", 0x808080, 0, false, 0, 0, 0},
    {"liquid", WALL_LIQUID, 0, "a.a.....a.a.....", 0xC0C0C0, 0, false, 0, 0, 0},
    {"liquid_charged", WALL_LIQUID, 5, "a.a.....a.a.....", 0xC0C0C0, 0, false, 16, 16, 16},
    {"fan", WALL_FAN, 0, "a.a......a.a....", 0x8080FF, 0, false, 0, 0, 0},
    {"stream", WALL_STREAM, 0, "................", 0, 0, false, 0, 0, 0},
    {"detector", WALL_DETECTOR, 0, "a.a......a.a....", 0xFF8080, 0, false, 0, 0, 0},
    {"detector_charged", WALL_DETECTOR, 1, "a.a......a.a....", 0xFF8080, 0, false, 255, 32, 8},
    {"electronic", WALL_ELECTRONIC, 0, "aaaaa.a.aaaaa.a.", 0x808080, 0, true, 0, 0, 0},
    {"electronic_charged", WALL_ELECTRONIC, 9, ".....a.a.....a.a", 0x808080, 0, false, 128, 128, 128},
    {"conductive", WALL_CONDUCTIVE, 0, "babaaaaababaaaaa", 0x808080, 0xC0C0C0, true, 0, 0, 0},
    {"conductive_charged", WALL_CONDUCTIVE, 2, "babaaaaababaaaaa", 0x808080, 0xC0C0C0, true, 16, 16, 16},
    {"air", WALL_AIR, 0, "a.a......a.a....", 0x3C3C3C, 0, false, 0, 0, 0},
    {"granular", WALL_GRANULAR, 0, "a.a......a.a....", 0x575757, 0, false, 0, 0, 0},
    {"conductor", WALL_CONDUCTOR, 0, "a.a.....a.a.....", 0xFFFF22, 0, false, 0, 0, 0},
    {"conductor_charged", WALL_CONDUCTOR, 16, "a.a.....a.a.....", 0xFFFF22, 0, false, 16, 16, 16},
    {"ehole", WALL_EHOLE, 0, "a.a.....a.a.....", 0x242424, 0, false, 0, 0, 0},
    {"ehole_charged", WALL_EHOLE, 4, "0a0a.aaa0a0a.aaa", 0x242424, 0, false, 16, 16, 16},
    {"gas", WALL_GAS, 0, "a.a......a.a....", 0x579777, 0, false, 0, 0, 0},
    {"fill_mark", WALL_FILL_MARK, 2, "................", 0, 0, false, 0, 0, 0},
};

// Google Test finds this overload by its name and prints the case name in place of the raw bytes
// of the structure.
void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class WallLookTest : public FrameStepTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallLookTest, PatternColoursMarksGlowAndDecay) {
    const WallCase& c = GetParam();
    // A cell is four pixels wide and high, so cell (7, 5) starts at pixel (28, 20).
    constexpr int CX = 7, CY = 5, X0 = 28, Y0 = 20;
    std::fill(fb.begin(), fb.end(), BACKGROUND);
    wall_map[CY][CX] = c.wall;
    wall_charge[CY][CX] = c.charge;
    draw_walls(fb.data());

    // The loops reach two pixels beyond the cell on each side, so paint or map marks that spill
    // over are caught too.
    for (int y = Y0 - 2; y < Y0 + 6; ++y) {
        for (int x = X0 - 2; x < X0 + 6; ++x) {
            const bool inside = x >= X0 && x < X0 + 4 && y >= Y0 && y < Y0 + 4;
            const char m = inside ? c.look[(y - Y0) * 4 + (x - X0)] : '.';
            const uint32_t expected = m == 'a' ? c.a : m == 'b' ? c.b : m == '0' ? 0 : BACKGROUND;
            EXPECT_EQ(pixel(x, y), expected) << x - X0 << "," << y - Y0;
            EXPECT_EQ(particle_map[y][x], inside && c.marks ? PMAP_WALL : 0u) << x - X0 << "," << y - Y0;
        }
    }
    EXPECT_EQ(glow_r[CY][CX], c.glow_r);
    EXPECT_EQ(glow_g[CY][CX], c.glow_g);
    EXPECT_EQ(glow_b[CY][CX], c.glow_b);
    EXPECT_EQ(wall_charge[CY][CX], c.charge ? c.charge - 1 : 0);
}

// The case names become parts of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walls, WallLookTest, ::testing::ValuesIn(wall_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameStepTest, ChargedWallGlowIsCappedAt255) {
    wall_map[3][4] = WALL_LIQUID;
    wall_charge[3][4] = 8;
    glow_r[3][4] = 250;
    glow_b[3][4] = 100;
    wall_map[3][5] = WALL_DETECTOR;
    wall_charge[3][5] = 8;
    glow_g[3][5] = 240;
    draw_walls(fb.data());
    // 250 + 16 would be 266, which a byte would wrap to 10. The detector's green passes the limit
    // in the same way, with 240 + 32.
    EXPECT_EQ(glow_r[3][4], 255);
    EXPECT_EQ(glow_g[3][4], 16);
    EXPECT_EQ(glow_b[3][4], 116);
    EXPECT_EQ(glow_r[3][5], 255);
    EXPECT_EQ(glow_g[3][5], 255);
    EXPECT_EQ(glow_b[3][5], 8);
}

TEST_F(FrameStepTest, PausedWallsKeepChargeAndKeepGlowing) {
    for (int p : {1, 0}) {
        world_reset();
        paused = p;
        wall_map[12][30] = WALL_LIQUID;
        wall_charge[12][30] = 5;
        // Three running frames take the charge from 5 to 2, and a pause holds it at 5. The glow
        // grows by 16 in each frame in both cases, reaching 48, because the frame step does not
        // clear it.
        for (int i = 0; i < 3; ++i) frame_step(fb.data());
        EXPECT_EQ(wall_charge[12][30], p ? 5 : 2) << "paused " << p;
        EXPECT_EQ(glow_r[12][30], 48) << "paused " << p;
        EXPECT_EQ(glow_b[12][30], 48) << "paused " << p;
    }
}

TEST_F(FrameStepTest, ElectronicWallMarksTheMapAgainWhenItsChargeRunsOut) {
    wall_map[20][40] = WALL_ELECTRONIC;
    wall_charge[20][40] = 2;
    // Counts marks in cell (40, 20), which covers pixels 160..163 by 80..83.
    auto marked = [] {
        int n = 0;
        for (int y = 80; y < 84; ++y)
            for (int x = 160; x < 164; ++x) n += particle_map[y][x] == PMAP_WALL;
        return n;
    };
    frame_step(fb.data());
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(wall_charge[20][40], 1);
    EXPECT_FALSE(blocks_air(40, 20));
    // This frame still sees a charge of 1 when it handles the wall, so it leaves no marks and only
    // then lowers the charge to 0. The air test reads the charge directly and blocks at once,
    // while the map marks follow a frame later.
    frame_step(fb.data());
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(wall_charge[20][40], 0);
    EXPECT_TRUE(blocks_air(40, 20));
    frame_step(fb.data());
    EXPECT_EQ(marked(), 16);
}

TEST_F(FrameStepTest, WallMarkOverridesAParticleInTheCell) {
    place(7, 1, 161.0f, 81.0f);
    wall_map[20][40] = WALL_SOLID;
    // The rebuild has to come before the wall pass. In the other order it would clear the marks,
    // and particles could show up in the map inside a solid wall.
    rebuild_particle_map();
    EXPECT_EQ(particle_map[81][161], pmap_value(7, 1));
    draw_walls(fb.data());
    EXPECT_EQ(particle_map[81][161], PMAP_WALL);
}

TEST_F(FrameStepTest, BlobModeGlowsAroundEveryWallPixel) {
    wall_map[10][10] = WALL_SOLID;  // pixels 40..43 x 40..43, colour 128 per channel
    display_mode = 3;
    draw_walls(fb.data());
    // Mode 3 draws the plain wall, so the pixel beside it stays black. This is the contrast for
    // the glow of mode 4 below.
    EXPECT_EQ(pixel(39, 41), 0u);

    std::fill(fb.begin(), fb.end(), 0u);
    display_mode = 4;
    draw_walls(fb.data());
    // (39, 39) and (44, 44) touch one corner pixel: 128 at alpha 64 on black.
    EXPECT_EQ(pixel(39, 39), 0x202020u);
    EXPECT_EQ(pixel(44, 44), 0x202020u);
    // (39, 41) gets a corner from (40, 40), a side from (40, 41), a corner from (40, 42):
    // 32, then (128 * 112 + 32 * 143) >> 8 = 73, then (128 * 64 + 73 * 191) >> 8 = 86.
    EXPECT_EQ(pixel(39, 41), 0x565656u);
    EXPECT_EQ(pixel(41, 39), 0x565656u);
    // The glow reaches one pixel only, so a pixel two away from the wall stays black.
    EXPECT_EQ(pixel(38, 41), 0u);

    // A charged EHOLE paints its row 0 and 2 pixels (glowing) before it blacks out four.
    world_reset();
    display_mode = 4;
    std::fill(fb.begin(), fb.end(), 0u);
    wall_map[10][10] = WALL_EHOLE;
    wall_charge[10][10] = 3;
    draw_walls(fb.data());
    for (auto [x, y] : {std::pair{40, 40}, {42, 40}, {40, 42}, {42, 42}}) EXPECT_EQ(pixel(x, y), 0u);
    // 0x24 is 36, and 36 * 64 >> 8 is 9. The glow stays although the pixel that cast it has since
    // been blacked out.
    EXPECT_EQ(pixel(39, 39), 0x090909u);  // 0x24 at alpha 64 from (40, 40)
}

TEST_F(FrameStepTest, FrameStepClearsTheStickFigureFlagAndDrawsStreamlinesOverWalls) {
    stickman_present = 1;
    wall_map[30][20] = WALL_STREAM;
    wall_map[30][21] = WALL_SOLID;
    // A uniform flow to the right, with no vertical part after the reset, keeps the streamline on
    // its row until it enters the solid cell.
    std::fill_n(&air_vx[0][0], CELLS_X * CELLS_Y, 8.0f);
    frame_step(fb.data());
    EXPECT_EQ(stickman_present, 0);
    // The line runs right into the solid cell (84..87) after its wall was drawn:
    // 128 grey plus white at alpha 64 is (64 * 255 + 128 * 255) >> 8 = 191.
    EXPECT_EQ(pixel(86, 122), 0xBFBFBFu);
}

TEST_F(FrameStepTest, AddWorldPixelSaturates) {
    struct Case {
        uint32_t before;
        int r, g, b, a;
        uint32_t after;
    };
    // Each channel is (old * 255 + new * alpha) >> 8, capped at 255. In the last case red is (16 *
    // 255 + 40 * 128) >> 8 = 35, or 0x23, while green and blue receive nothing and still lose one.
    const Case cases[] = {
        {0x000000, 255, 255, 255, 64, 0x3F3F3F}, {0xFFFFFF, 255, 255, 255, 64, 0xFFFFFF},
        {0x6400C8, 255, 255, 255, 64, 0xA33FFF},  // 200 * 255 + 255 * 64 passes 65536
        {0xFFFFFF, 0, 0, 0, 0, 0xFEFEFE},         // old x 255 >> 8 loses one
        {0x102030, 40, 0, 0, 128, 0x231F2F},
    };
    for (const Case& c : cases) {
        pixel(100, 100) = c.before;
        add_world_pixel(fb.data(), 100, 100, c.r, c.g, c.b, c.a);
        EXPECT_EQ(pixel(100, 100), c.after) << std::hex << c.before;
    }
}

TEST_F(FrameStepTest, BlendWorldPixel) {
    pixel(5, 5) = 0x102030;
    // Alpha 255 stores the colour unchanged. Blending it by the shift would lose one from each
    // nonzero channel.
    blend_world_pixel(fb.data(), 5, 5, 1, 2, 3, 255);
    EXPECT_EQ(pixel(5, 5), 0x010203u);
    pixel(5, 5) = 0x000000;
    blend_world_pixel(fb.data(), 5, 5, 255, 128, 0, 128);
    EXPECT_EQ(pixel(5, 5), 0x7F4000u);
    pixel(5, 5) = 0xFF00FF;
    blend_world_pixel(fb.data(), 5, 5, 0, 255, 0, 64);
    EXPECT_EQ(pixel(5, 5), 0xBE3FBEu);  // 255 x 191 >> 8 = 190, 255 x 64 >> 8 = 63
}

TEST_F(FrameStepTest, WorldPixelHelpersStayInsideTheWorld) {
    std::fill(fb.begin(), fb.end(), BACKGROUND);
    // Coordinates just past each edge, plus one further out. In a flat buffer an unchecked x of -1
    // or SIM_W would still hit a real pixel, which the scan below would find.
    for (auto [x, y] : {std::pair{-1, 0}, {SIM_W, 0}, {0, -1}, {0, SIM_H}, {SIM_W + 5, 100}}) {
        blend_world_pixel(fb.data(), x, y, 255, 255, 255, 255);
        add_world_pixel(fb.data(), x, y, 255, 255, 255, 255);
    }
    // At a corner only three of the eight neighbours lie inside the world, and the other five must
    // be dropped.
    glow_pixel(fb.data(), SIM_W - 1, SIM_H - 1, 255, 255, 255);
    glow_pixel(fb.data(), 0, 0, 255, 255, 255);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (!in_world(x, y)) {
                ASSERT_EQ(pixel(x, y), BACKGROUND) << x << "," << y;
            }
    // The glow never touches its own centre, so the corner keeps its colour while the neighbour to
    // its left changes.
    EXPECT_EQ(pixel(SIM_W - 1, SIM_H - 1), BACKGROUND);
    EXPECT_NE(pixel(SIM_W - 2, SIM_H - 1), BACKGROUND);
}

TEST_F(FrameStepTest, GlowPixelBlendsTheEightNeighboursOnly) {
    glow_pixel(fb.data(), 100, 50, 255, 255, 255);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // A distance of 1 picks the four side neighbours. The corners have 2, which (2, 0) has
            // as well, so they are recognised by both offsets being 1.
            const int ring = std::abs(dx) + std::abs(dy);
            uint32_t expected = 0;
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1 && ring == 1) expected = 0x6F6F6F;  // 255 x 112 >> 8
            if (std::abs(dx) == 1 && std::abs(dy) == 1) expected = 0x3F3F3F;               // 255 x 64 >> 8
            EXPECT_EQ(pixel(100 + dx, 50 + dy), expected) << dx << "," << dy;
        }
    }
}

}  // namespace
