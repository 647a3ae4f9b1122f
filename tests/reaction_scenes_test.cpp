// Reactions as a user sees them, run frame by frame as the main loop runs them (air,
// frame step, particle pass) with loose assertions.
#include <algorithm>
#include <cmath>

#include "render/world_pass.h"
#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using ReactionSceneTest = SceneTest;

int count_in(int type, float x0, float x1) {
    int n = 0;
    for (const Particle& p : particles) n += p.type == type && p.x >= x0 && p.x <= x1;
    return n;
}

// The largest pressure and air speed (|vx| + |vy|) over cells [cx0, cx1] x [cy0, cy1].
void air_peaks(int cx0, int cy0, int cx1, int cy1, float& pressure, float& speed) {
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            pressure = std::max(pressure, air_pressure[cy][cx]);
            speed = std::max(speed, std::fabs(air_vx[cy][cx]) + std::fabs(air_vy[cy][cx]));
        }
}

TEST_F(ReactionSceneTest, BurningFuseEndsInAnExplosionThatPushesTheAir) {
    for (int cx = 40; cx <= 110; ++cx) wall(cx, 76, WALL_SOLID);  // floor at y 304
    // A heap of gunpowder at x 200..230 and a two-pixel fuse running right from it. The
    // fuse's slots rise toward its lit end, so the flame cannot run along it within one
    // pass: it burns down a couple of pixels per frame.
    for (int x = 200; x <= 230; ++x)
        for (int y = 280; y <= 303; ++y) create_particle(-1, x, y, GUN);
    for (int x = 231; x <= 330; ++x)
        for (int y = 302; y <= 303; ++y) create_particle(-1, x, y, GUN);
    for (int n = 0; n < 30; ++n) world_pass(fb.data());  // let the powder settle
    const int heap = count_in(GUN, 0.0f, 230.0f);
    ASSERT_GT(heap, 500);

    create_particle(-1, 331, 302, FIRE);
    create_particle(-1, 331, 303, FIRE);
    int frame = 0, heap_lit_at = -1;
    float calm_pressure = -1e9f, calm_speed = 0.0f;
    for (; frame < 400 && heap_lit_at < 0; ++frame) {
        world_pass(fb.data());
        if (count_in(GUN, 0.0f, 230.0f) < heap - 20) heap_lit_at = frame;
        if (frame < 10) air_peaks(40, 60, 70, 85, calm_pressure, calm_speed);  // the fuse is far off
    }
    ASSERT_GE(heap_lit_at, 0) << "the flame never reached the heap";
    EXPECT_GT(heap_lit_at, 15);  // the fuse took its time

    float pressure = -1e9f, speed = 0.0f;
    bool smoke = false;
    for (; frame < 450; ++frame) {
        world_pass(fb.data());
        if (frame < heap_lit_at + 30) air_peaks(40, 60, 70, 85, pressure, speed);
        smoke = smoke || count_in(SMKE, 0.0f, 611.0f) > 0;
    }
    EXPECT_GT(pressure, 1.0f);
    EXPECT_GT(pressure, calm_pressure + 0.5f);
    EXPECT_GT(speed, 2.0f * calm_speed);
    EXPECT_GT(speed, 0.3f);
    EXPECT_EQ(count_in(GUN, 0.0f, 611.0f), 0);  // all of it went up
    EXPECT_EQ(count_in(FIRE, 0.0f, 611.0f), 0);
    EXPECT_TRUE(smoke);
}

}  // namespace
