// Tests of the air field: kernel, step, walls, fans, edge damping, the air
// backgrounds and the streamlines.
#include "sim/air.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "gfx/font.h"
#include "render/air_draw.h"
#include "render/world_pass.h"
#include "sim/world.h"

namespace {

// Exercises the air simulation and its drawing through the global world arrays: a test writes
// pressures, velocities or walls into them, runs one function or several frames, and compares
// cells or pixels with values worked out by hand. The fixture resets the world and builds the
// kernel before each test and supplies a black framebuffer. Grids are indexed [y][x] in cells,
// while drawing tests work in pixels, four to a cell. Exact comparisons are used where the
// arithmetic can be repeated bit for bit, tolerances elsewhere.
class AirTest : public ::testing::Test {
protected:
    // The air arrays are globals, so without the reset a test would start from whatever the
    // previous one left behind.
    void SetUp() override {
        world_reset();
        air_init_kernel();
    }

    // One unpaused frame of the air, as the main loop runs it.
    static void air_frame() {
        // Wall faces are cleared just before the step, so that the step starts with no flow
        // through blocking cells.
        air_damp_edges();
        air_clear_at_walls();
        air_step();
    }

    std::vector<uint32_t> fb = std::vector<uint32_t>(SCREEN_W * SCREEN_H, 0);

    uint32_t pixel(int x, int y) const { return fb[y * SCREEN_W + x]; }
};

// Taking the grid by reference keeps both dimensions in its type. T is deduced from the grid and
// from the value, so the two must agree exactly; a wall constant may need a cast.
template <typename T>
void fill(T (&grid)[CELLS_Y][CELLS_X], T v) {
    for (auto& row : grid)
        for (T& c : row) c = v;
}

TEST_F(AirTest, KernelIsANormalisedGaussian) {
    // The weights follow exp(-2 * (dx * dx + dy * dy)) divided by their sum: 1 + 4 * 0.135335 + 4
    // * 0.018316 = 1.614604, so the centre is 1 / 1.614604 = 0.619347. A side is 0.135335 times
    // that, a corner 0.018316 times.
    EXPECT_NEAR(air_kernel[1][1], 0.6193470f, 1e-7);
    for (auto [y, x] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}})
        EXPECT_NEAR(air_kernel[y][x], 0.0838195f, 1e-7);
    for (auto [y, x] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
        EXPECT_NEAR(air_kernel[y][x], 0.0113437f, 1e-7);
}

TEST_F(AirTest, SinglePressureCellSpreadsByTheKernelAndPushesAirAway) {
    air_pressure[50][60] = 100.0f;
    air_step();
    // Pass 1 only decays the lone pressure (no velocity yet); the blur spreads it.
    const float p = 100.0f * 0.9999f;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const bool near = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            // The centre expects about 0.619347 * 99.99 = 61.93. The outer ring of the 5 x 5
            // window must stay exactly zero, which shows that one step spreads pressure by one
            // cell only.
            const float expected = near ? air_kernel[dy + 1][dx + 1] * p : 0.0f;
            EXPECT_EQ(air_pressure[50 + dy][60 + dx], expected) << dx << "," << dy;
        }
    }
    // Velocities sit on the faces to the right (vx) and below (vy) of a cell.
    EXPECT_LT(air_vx[50][59], 0.0f);
    // The face at column 59 lies left of the cell and the one at 60 right of it, so opposite signs
    // mean that air leaves on both sides. The vy pair shows the same above and below.
    EXPECT_GT(air_vx[50][60], 0.0f);
    EXPECT_LT(air_vy[49][60], 0.0f);
    EXPECT_GT(air_vy[50][60], 0.0f);
}

TEST_F(AirTest, UniformWindCarriesTheFieldAlongFromUpstream) {
    // Wind of 1 cell per step to the right over a vy that grows by 0.01 per column: the
    // blur keeps the linear field, and the advection mixes in 0.3 of the value found
    // 0.7 x 0.999 cells upstream (to the left), read from the field of passes 1 and 2.
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) {
            air_vx[y][x] = 1.0f;
            air_vy[y][x] = 0.01f * static_cast<float>(x);
        }
    air_step();
    const float wind = 0.999f;
    EXPECT_NEAR(air_vx[50][50], wind, 1e-6);
    // Mixing 0.7 of a cell's own value with 0.3 of one found 0.6993 columns upstream equals
    // reading the linear field 0.20979 columns to the left. For column 50 that is 0.999 * 0.01 *
    // 49.79021, about 0.4974.
    EXPECT_NEAR(air_vy[50][50], wind * 0.01f * (50.0f - 0.3f * 0.7f * wind), 2e-6);
    EXPECT_NEAR(air_vy[40][100], wind * 0.01f * (100.0f - 0.3f * 0.7f * wind), 2e-6);
    // vx is the same everywhere and vy changes only along x, so no cell gains or loses air and no
    // pressure builds up.
    EXPECT_EQ(air_pressure[50][50], 0.0f);
}

// `keeps` says whether the pocket should hold its pressure; `charge` matters for the electronic
// wall, which is tested both idle and charged.
struct EnclosureCase {
    const char* name;
    uint8_t wall;
    uint8_t charge;
    bool keeps;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const EnclosureCase& c, std::ostream* os) { *os << c.name; }

class AirEnclosureTest : public AirTest, public ::testing::WithParamInterface<EnclosureCase> {};

// A 9 x 9 pocket of pressure 10 inside a ring of walls at columns 40..50, rows 30..40.
TEST_P(AirEnclosureTest, RingOfWallsKeepsOrLeaksPressure) {
    const EnclosureCase& c = GetParam();
    for (int y = 30; y <= 40; ++y) {
        for (int x = 40; x <= 50; ++x) {
            if (y == 30 || y == 40 || x == 40 || x == 50) {
                wall_map[y][x] = c.wall;
                wall_charge[y][x] = c.charge;
            } else {
                air_pressure[y][x] = 10.0f;
            }
        }
    }
    constexpr int STEPS = 30;
    for (int i = 0; i < STEPS; ++i) air_frame();

    // A sealed pocket of uniform pressure loses only the decay of each step: 0.9999 to the power
    // 30 is about 0.9970, which leaves 9.970.
    const float kept = 10.0f * std::pow(0.9999f, STEPS);
    if (c.keeps) {
        for (int y = 31; y <= 39; ++y)
            for (int x = 41; x <= 49; ++x) ASSERT_NEAR(air_pressure[y][x], kept, 1e-3) << x << "," << y;
        // Cells left of the ring must be exactly zero, since even a tiny leak through the wall
        // would make them nonzero.
        for (int x = 30; x <= 39; ++x) {
            EXPECT_EQ(air_pressure[35][x], 0.0f) << x;
            EXPECT_EQ(air_vx[35][x], 0.0f) << x;
        }
    } else {
        // A corner of the pocket touches the ring on two sides. It must have fallen below 0.8 *
        // 9.970, about 7.98, which decay alone could not do in 30 frames.
        EXPECT_LT(air_pressure[31][41], 0.8f * kept);
        float outside = 0.0f;
        for (int x = 30; x <= 39; ++x) outside = std::max(outside, std::fabs(air_pressure[35][x]));
        EXPECT_GT(outside, 0.1f);
    }
}

// The last argument turns each case name into the test's suffix, so names must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walls, AirEnclosureTest,
                         ::testing::Values(EnclosureCase{"solid", WALL_SOLID, 0, true},
                                           EnclosureCase{"conductive", WALL_CONDUCTIVE, 0, true},
                                           EnclosureCase{"electronic_idle", WALL_ELECTRONIC, 0, true},
                                           EnclosureCase{"electronic_charged", WALL_ELECTRONIC, 16, false},
                                           EnclosureCase{"air_wall", WALL_AIR, 0, false},
                                           EnclosureCase{"absorb", WALL_ABSORB, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AirTest, WhichWallsBlockAir) {
    struct Case {
        uint8_t wall, charge;
        bool blocks;
    };
    const Case cases[] = {
        {WALL_NONE, 0, false},       {WALL_SOLID, 0, true},      {WALL_SOLID, 5, true},
        {WALL_CONDUCTIVE, 0, true},  {WALL_CONDUCTIVE, 5, true}, {WALL_ELECTRONIC, 0, true},
        {WALL_ELECTRONIC, 1, false}, {WALL_FAN, 0, false},       {WALL_AIR, 0, false},
        {WALL_EHOLE, 0, false},      {WALL_STREAM, 0, false},    {WALL_FILL_MARK, 0, false},
    };
    for (const Case& c : cases) {
        // All cases reuse one cell, so wall and charge are both written each time. Note the order:
        // the arrays take [y][x], blocks_air takes (x, y).
        wall_map[7][9] = c.wall;
        wall_charge[7][9] = c.charge;
        EXPECT_EQ(blocks_air(9, 7), c.blocks) << int(c.wall) << " charge " << int(c.charge);
    }
    // Positions beyond the grid count as open, so callers may ask about neighbours of edge cells.
    EXPECT_FALSE(blocks_air(-1, 0));
    EXPECT_FALSE(blocks_air(CELLS_X, 0));
    EXPECT_FALSE(blocks_air(0, CELLS_Y));
}

TEST_F(AirTest, ClearAtWallsZeroesTheFourFacesOfABlockingCell) {
    fill(air_vx, 5.0f);
    fill(air_vy, 5.0f);
    wall_map[10][20] = WALL_SOLID;
    air_clear_at_walls();
    // A cell owns its right and lower faces. Its left face is therefore vx of column 19 and its
    // upper face vy of row 9, and these must be cleared along with its own two.
    EXPECT_EQ(air_vx[10][20], 0.0f);
    EXPECT_EQ(air_vx[10][19], 0.0f);
    EXPECT_EQ(air_vy[10][20], 0.0f);
    EXPECT_EQ(air_vy[9][20], 0.0f);
    // These faces belong to neighbours and do not touch the wall, so they must keep their 5.
    EXPECT_EQ(air_vx[10][21], 5.0f);
    EXPECT_EQ(air_vy[11][20], 5.0f);
    EXPECT_EQ(air_vy[10][19], 5.0f);
}

TEST_F(AirTest, EdgeDampingScalesPressureAndCopiesInnerVelocities) {
    fill(air_pressure, 1.0f);
    // Gives each cell its own value, because x stays below 200; a copied velocity therefore
    // reveals which cell it came from. For example v(1, 50) = 10002 and v(2, 50) = 10003.
    auto v = [](int x, int y) { return 1.0f + static_cast<float>(x) + 200.0f * static_cast<float>(y); };
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) {
            air_vx[y][x] = v(x, y);
            air_vy[y][x] = -2.0f * v(x, y);
        }
    air_damp_edges();

    // A cell in both an edge row and an edge column is damped twice, hence 0.64. The damped band
    // is three cells wide at the left and top (0 to 2) but two at the right and bottom (151 and
    // 152, 94 and 95).
    const float e = 0.8f, c = 0.8f * 0.8f;
    const struct {
        int x, y;
        float p;
    } pressures[] = {{0, 50, e},   {1, 50, e}, {2, 50, e}, {3, 50, 1.0f}, {150, 50, 1.0f}, {151, 50, e},
                     {152, 50, e}, {50, 0, e}, {50, 2, e}, {50, 3, 1.0f}, {50, 93, 1.0f},  {50, 94, e},
                     {50, 95, e},  {0, 0, c},  {2, 2, c},  {3, 2, e},     {152, 95, c},    {50, 50, 1.0f}};
    for (const auto& q : pressures) EXPECT_EQ(air_pressure[q.y][q.x], q.p) << q.x << "," << q.y;

    const float k = 0.9f;
    EXPECT_EQ(air_vx[50][50], v(50, 50));
    // On the left, columns 0 and 1 take the original values of columns 1 and 2. On the right, 151
    // is written first and 152 then copies it: v(150, 50) = 10151 becomes 9135.9 and then 8222.31.
    EXPECT_EQ(air_vx[50][0], v(1, 50) * k);
    EXPECT_EQ(air_vx[50][1], v(2, 50) * k);
    EXPECT_EQ(air_vx[50][151], v(150, 50) * k);
    EXPECT_EQ(air_vx[50][152], v(150, 50) * k * k);  // copies the value just written
    EXPECT_EQ(air_vx[0][50], v(50, 1) * k);
    EXPECT_EQ(air_vx[1][50], v(50, 2) * k);
    EXPECT_EQ(air_vx[94][50], v(50, 93) * k);
    EXPECT_EQ(air_vx[95][50], v(50, 93) * k * k);
    EXPECT_EQ(air_vy[95][50], -2.0f * v(50, 93) * k * k);
    // Corners go through both passes.
    EXPECT_EQ(air_vx[0][0], v(1, 1) * k * k);
    // The far corner picks up two factors from the columns and two from the rows, so 0.9 is
    // applied four times.
    EXPECT_EQ(air_vx[95][152], v(150, 93) * k * k * k * k);
}

TEST_F(AirTest, PausedFramesOnlyDampTheEdges) {
    fill(air_pressure, 1.0f);
    air_pressure[50][70] = 40.0f;
    air_vx[20][30] = 3.0f;
    paused = 1;
    // Three paused passes damp an edge cell to 0.8 cubed, 0.512. Inner values are compared
    // exactly, so even a single step with its 0.9999 decay would be noticed.
    for (int i = 0; i < 3; ++i) world_pass(fb.data());
    EXPECT_EQ(air_pressure[50][0], 0.8f * 0.8f * 0.8f);
    EXPECT_EQ(air_pressure[95][40], 0.8f * 0.8f * 0.8f);
    EXPECT_EQ(air_pressure[50][3], 1.0f);
    EXPECT_EQ(air_pressure[50][70], 40.0f);
    EXPECT_EQ(air_vx[20][30], 3.0f);
}

TEST_F(AirTest, FanAddsItsPushOnTopOfTheStep) {
    air_pressure[48][58] = 30.0f;
    air_vx[50][57] = 2.0f;
    air_vy[51][61] = -1.5f;
    wall_map[50][60] = WALL_FAN;

    // air_step changes these three fields, so they are saved to run the step twice from the same
    // state. The fan wall stays in place for both runs, leaving the push as the only difference.
    const auto saved_p = std::vector<float>(&air_pressure[0][0], &air_pressure[0][0] + CELLS_X * CELLS_Y);
    const auto saved_vx = std::vector<float>(&air_vx[0][0], &air_vx[0][0] + CELLS_X * CELLS_Y);
    const auto saved_vy = std::vector<float>(&air_vy[0][0], &air_vy[0][0] + CELLS_X * CELLS_Y);
    auto restore = [&] {
        std::memcpy(air_pressure, saved_p.data(), sizeof(air_pressure));
        std::memcpy(air_vx, saved_vx.data(), sizeof(air_vx));
        std::memcpy(air_vy, saved_vy.data(), sizeof(air_vy));
    };

    air_step();  // a fan without push
    const auto still_vx = std::vector<float>(&air_vx[0][0], &air_vx[0][0] + CELLS_X * CELLS_Y);
    const auto still_vy = std::vector<float>(&air_vy[0][0], &air_vy[0][0] + CELLS_X * CELLS_Y);

    restore();
    fan_vx[50][60] = 1.0f;
    air_step();
    for (int y = 0; y < CELLS_Y; ++y) {
        for (int x = 0; x < CELLS_X; ++x) {
            const int i = y * CELLS_X + x;
            // The difference is exactly 1 in one cell and nothing elsewhere: the push is added
            // after blurring and advection, otherwise its neighbours would change in the same
            // step.
            const float expected = (x == 60 && y == 50) ? still_vx[i] + 1.0f : still_vx[i];
            ASSERT_EQ(air_vx[y][x], expected) << x << "," << y;
            ASSERT_EQ(air_vy[y][x], still_vy[i]) << x << "," << y;
        }
    }
}

TEST_F(AirTest, StepClampsEverythingTo256) {
    // With a push of 100 per step in each direction the velocities would pass 256 by the third
    // frame, so six frames are enough to reach the clamp. The two starting pressures lie far
    // outside the range, one on each side, and are checked from the first frame on.
    fill(wall_map, static_cast<uint8_t>(WALL_FAN));
    fill(fan_vx, 100.0f);
    fill(fan_vy, -100.0f);
    air_pressure[40][40] = 5000.0f;
    air_pressure[60][100] = -5000.0f;
    for (int i = 0; i < 6; ++i) {
        air_frame();
        for (int y = 0; y < CELLS_Y; ++y)
            for (int x = 0; x < CELLS_X; ++x)
                for (float v : {air_pressure[y][x], air_vx[y][x], air_vy[y][x]})
                    ASSERT_TRUE(v >= -256.0f && v <= 256.0f) << x << "," << y << ": " << v;
    }
    // This cell is far from both pressure spikes, so the fans alone drive it to the limits.
    EXPECT_EQ(air_vx[20][120], 256.0f);
    EXPECT_EQ(air_vy[20][120], -256.0f);
}

TEST_F(AirTest, AirDrawColours) {
    struct Case {
        int mode;
        float p, vx, vy;
        uint32_t colour;
    };
    // clang-format off
    const Case cases[] = {
        {0, 4.0f, -2.0f, 8.0f, 0x3F7FFF},   // 63.75, 127.5 truncated; 8 is full
        {0, -3.0f, 9.0f, 0.1f, 0xFF0003},   // negative pressure shows no green
        {0, 0.0f, 0.0f, -8.5f, 0x0000FF},
        {1, 2.0f, 5.0f, 5.0f, 0x3F0000},    // velocity is not shown
        {1, 100.0f, 0.0f, 0.0f, 0xFF0000},
        {1, -8.0f, 0.0f, 0.0f, 0x0000FF},
        {1, -0.5f, 0.0f, 0.0f, 0x00000F},
        {1, 0.0f, 0.0f, 0.0f, 0x000000},
        {5, 2.0f, 0.0f, 0.0f, 0x3F0000},    // any mode but 0 paints pressure
    };
    // clang-format on
    for (const Case& c : cases) {
        // A channel is the magnitude times 255 / 8, cut to an integer and capped at 255. Mode 0
        // shows vx in red, positive pressure in green and vy in blue; the other mode values here
        // show positive pressure in red and negative in blue. For example -0.5 gives 15.9375, so
        // 0x0F.
        display_mode = c.mode;
        air_pressure[10][20] = c.p;
        air_vx[10][20] = c.vx;
        air_vy[10][20] = c.vy;
        air_draw(fb.data());
        // Cell (20, 10) covers pixels 80 to 83 across and 40 to 43 down, and all sixteen must have
        // the colour.
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l)
                ASSERT_EQ(pixel(80 + l, 40 + k), c.colour) << "mode " << c.mode << " p " << c.p;
    }
}

TEST_F(AirTest, AirDrawCoversTheWorldOnlyAndModeTwoDrawsNothing) {
    // A colour that air_draw would not produce here marks untouched pixels; still air paints
    // black, so a buffer of zeros could not tell painted from skipped.
    std::fill(fb.begin(), fb.end(), 0xABCDEFu);
    display_mode = 2;
    air_pressure[10][10] = 5.0f;
    air_draw(fb.data());
    for (uint32_t p : fb) ASSERT_EQ(p, 0xABCDEFu);

    air_pressure[10][10] = 0.0f;
    display_mode = 1;
    air_draw(fb.data());
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            ASSERT_EQ(pixel(x, y), in_world(x, y) ? 0u : 0xABCDEFu) << x << "," << y;
}

// The box that draw_text may touch for the marker of cell (cx, cy).
bool in_marker_box(int x, int y, int cx, int cy) {
    // The glyph starts at the cell's left edge and two pixels above its top: for cell (20, 30)
    // that is (80, 118).
    return x >= 4 * cx && x < 4 * cx + glyph_width(0x8D) && y >= 4 * cy - 2 && y < 4 * cy - 2 + FONT_HEIGHT;
}

TEST_F(AirTest, StreamlineInStillAirIsOneDotAndTheMarker) {
    wall_map[30][20] = WALL_STREAM;
    draw_streamlines(fb.data());

    std::vector<uint32_t> expected(SCREEN_W * SCREEN_H, 0);
    // The line stands still, so the centre takes all 1024 adds of white at alpha 64:
    // 63, 126, 189, 252, then saturated.
    expected[122 * SCREEN_W + 82] = 0xFFFFFF;
    // The glyph goes in after the dot, because it is blended and the order matters where they
    // overlap.
    draw_text(expected.data(), 80, 118, "\x8D", 255, 255, 255, 128);
    for (size_t i = 0; i < fb.size(); ++i)
        ASSERT_EQ(fb[i], expected[i]) << i % SCREEN_W << "," << i / SCREEN_W;
    // The expected picture relies on draw_text too, so this check limits where anything may appear
    // without using it.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (!in_marker_box(x, y, 20, 30) && !(x == 82 && y == 122)) {
                ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
            }
}

TEST_F(AirTest, StreamlineRunsToTheWorldEdge) {
    wall_map[30][2] = WALL_STREAM;
    // Velocity 8 moves the line by one pixel, so it advances 1/8 pixel per unit. It starts at the
    // cell's centre, x = 10, and the test reads columns 1 to 7, left of the marker, where one pass
    // at alpha 64 leaves 63 = 0x3F.
    fill(air_vx, -8.0f);  // one pixel left per step
    draw_streamlines(fb.data());
    for (int x = 1; x <= 7; ++x) EXPECT_EQ(pixel(x, 122), 0x3F3F3Fu) << x;
    // Positions down to -1.5 (exclusive) still round to column 0, so it is hit twice.
    EXPECT_EQ(pixel(0, 122), 0x7E7E7Eu);

    wall_map[30][2] = WALL_NONE;
    wall_map[30][150] = WALL_STREAM;
    fill(air_vx, 8.0f);
    // Lines add to what is already there, so the first run must be erased before the second.
    std::fill(fb.begin(), fb.end(), 0u);
    draw_streamlines(fb.data());
    for (int x = 606; x <= 611; ++x) EXPECT_EQ(pixel(x, 122), 0x3F3F3Fu) << x;
    // Column 612 is still on the screen but outside the world, so the line must end at 611.
    EXPECT_EQ(pixel(612, 122), 0u);
}

TEST_F(AirTest, StreamlineStopsAfter1024Steps) {
    wall_map[30][10] = WALL_STREAM;
    fill(air_vx, 0.25f);  // 1/32 pixel per step: 1023 steps after the start reach x = 73.97
    draw_streamlines(fb.data());
    // The start is x = 42 and 1023 / 32 = 31.97, so the line ends at 73.97, which rounds to 74.
    // The world edge is far away, so only the step limit can end it there.
    EXPECT_NE(pixel(46, 122), 0u);
    EXPECT_NE(pixel(74, 122), 0u);
    EXPECT_EQ(pixel(75, 122), 0u);
}

TEST_F(AirTest, StreamlineStopsOnlyAtAMarkerInAnotherRowAndColumn) {
    // Marker A at cell (10, 10) runs 4 pixels per step toward marker B; a pixel just
    // past B's cell is 63 when only B's own line passes it and 126 when A's does too.
    struct Case {
        int bx, by;
        float vx, vy;
        int probe_x, probe_y;
        uint32_t probe;
    };
    // In the diagonal case A steps through 42, 46, 50 and 54 on both axes; 54 lies in B's cell,
    // which spans 52 to 55, so A never reaches 58. B itself starts at 54 and does.
    const Case cases[] = {
        {13, 13, 32.0f, 32.0f, 58, 58, 0x3F3F3F},  // diagonal marker: A stops in its cell
        {13, 10, 32.0f, 0.0f, 58, 42, 0x7E7E7E},   // same row: A runs on
        {10, 13, 0.0f, 32.0f, 42, 62, 0x7E7E7E},   // same column: A runs on (probe below B's marker glyph)
    };
    for (const Case& c : cases) {
        // Removes the markers and wind of the previous case, which would otherwise add their own
        // lines.
        world_reset();
        std::fill(fb.begin(), fb.end(), 0u);
        wall_map[10][10] = WALL_STREAM;
        wall_map[c.by][c.bx] = WALL_STREAM;
        fill(air_vx, c.vx);
        fill(air_vy, c.vy);
        draw_streamlines(fb.data());
        EXPECT_EQ(pixel(c.probe_x, c.probe_y), c.probe) << c.bx << "," << c.by;
    }
}

}  // namespace
