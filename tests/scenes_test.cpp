// Scenes a user would see, run frame by frame as the main loop runs them (air, frame
// step, particle pass) for a few hundred frames, with loose assertions.
#include <algorithm>
#include <vector>

#include "render/world_pass.h"
#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using SceneBehaviourTest = SceneTest;

// A closed box of WALL_SOLID cells whose inside spans the cells [cx0, cx1] x [cy0, cy1].
void wall_box(int cx0, int cy0, int cx1, int cy1) {
    for (int cx = cx0 - 1; cx <= cx1 + 1; ++cx) {
        wall(cx, cy0 - 1, WALL_SOLID);
        wall(cx, cy1 + 1, WALL_SOLID);
    }
    for (int cy = cy0 - 1; cy <= cy1 + 1; ++cy) {
        wall(cx0 - 1, cy, WALL_SOLID);
        wall(cx1 + 1, cy, WALL_SOLID);
    }
}

void fill(int type, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) create_particle(-1, x, y, type);
}

// Pours `type` from three pixels at (x - 1..x + 1, y) for each of `frames` frames
// (where the pixel is free). Returns the number of particles created.
int pour(std::vector<uint32_t>& fb, int type, int x, int y, int frames) {
    int created = 0;
    for (int n = 0; n < frames; ++n) {
        for (int k = -1; k <= 1; ++k) created += create_particle(-1, x + k, y, type) >= 0;
        world_pass(fb.data());
    }
    return created;
}

void run(std::vector<uint32_t>& fb, int frames) {
    for (int n = 0; n < frames; ++n) world_pass(fb.data());
}

int count_of(int type) {
    int n = 0;
    for (const Particle& p : particles) n += p.type == type;
    return n;
}

double mean_y(int type) {
    double sum = 0;
    int n = 0;
    for (const Particle& p : particles)
        if (p.type == type) {
            sum += p.y;
            ++n;
        }
    return n ? sum / n : 0.0;
}

// The first row from the top in column x whose pixel holds `type`, or `none`.
int top_of(int type, int x, int y0, int y1, int none) {
    for (int y = y0; y <= y1; ++y)
        if (pmap_is_particle(particle_map[y][x]) && particles[pmap_index(particle_map[y][x])].type == type)
            return y;
    return none;
}

TEST_F(SceneBehaviourTest, SandPouredOnTheFloorFormsAPileWithTwoSlopes) {
    for (int cx = 20; cx <= 130; ++cx) wall(cx, 80, WALL_SOLID);  // floor at y 320
    int poured = pour(fb, SAND, 300, 100, 400);
    run(fb, 300);
    auto height = [](int x) { return 320 - top_of(SAND, x, 100, 319, 320); };
    int peak_x = 300;
    for (int x = 250; x <= 350; ++x)
        if (height(x) > height(peak_x)) peak_x = x;
    int peak = height(peak_x);
    EXPECT_GT(peak, 15);
    EXPECT_NEAR(peak_x, 300, 10);
    // Both flanks fall away from the peak, and the pile is much wider than the stream.
    EXPECT_LT(height(peak_x - 20), peak - 5);
    EXPECT_LT(height(peak_x + 20), peak - 5);
    EXPECT_GT(height(peak_x - 10), 0);
    EXPECT_GT(height(peak_x + 10), 0);
    EXPECT_GT(poured, 500);
    EXPECT_EQ(count_of(SAND), poured);
}

TEST_F(SceneBehaviourTest, WaterInAClosedBoxComesToALevelSurface) {
    wall_box(50, 50, 65, 75);  // inside x 200..263, y 200..303
    fill(WATR, 204, 240, 223, 299);
    int total = count_of(WATR);
    run(fb, 400);
    int lo = 1000, hi = -1;
    for (int x = 206; x <= 258; ++x) {
        int top = top_of(WATR, x, 200, 303, 1000);
        lo = std::min(lo, top);
        hi = std::max(hi, top);
    }
    EXPECT_LE(hi - lo, 3) << "surface between rows " << lo << " and " << hi;
    EXPECT_EQ(count_of(WATR), total);  // nothing lost, nothing boiled
}

TEST_F(SceneBehaviourTest, SteamRisesToTheCeiling) {
    wall_box(50, 50, 75, 75);
    fill(WTRV, 204, 280, 299, 299);
    double start = mean_y(WTRV);
    run(fb, 600);
    EXPECT_LT(mean_y(WTRV), start - 40);
    EXPECT_LT(mean_y(WTRV), 240.0);
}

TEST_F(SceneBehaviourTest, LavaPouredIntoWaterTurnsToStoneAndBoilsIt) {
    wall_box(50, 40, 75, 75);  // inside x 200..303, y 160..303
    fill(WATR, 204, 220, 299, 299);
    bool boiled = false;
    for (int n = 0; n < 150; ++n) {
        pour(fb, LAVA, 250, 180, 1);
        boiled = boiled || count_of(WTRV) > 0;
    }
    for (int n = 0; n < 300; ++n) {
        run(fb, 1);
        boiled = boiled || count_of(WTRV) > 0;
    }
    EXPECT_TRUE(boiled);
    EXPECT_GT(count_of(STNE), 100);
}

TEST_F(SceneBehaviourTest, OilPouredOntoWaterStaysOnTop) {
    wall_box(50, 40, 75, 75);
    fill(WATR, 204, 260, 299, 299);
    int poured = pour(fb, OIL, 250, 180, 250);
    run(fb, 300);
    ASSERT_GT(poured, 200);
    EXPECT_EQ(count_of(OIL), poured);
    EXPECT_LT(mean_y(OIL), mean_y(WATR) - 10.0);
    // The water still fills the bottom of the box.
    for (int x = 210; x <= 290; x += 10) EXPECT_EQ(top_of(OIL, x, 290, 299, -1), -1) << x;
}

}  // namespace
