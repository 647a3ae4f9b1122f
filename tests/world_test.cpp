/*
 * Checks the world's global state and the helpers that work on it, then the random generator. The
 * world tests write straight to the shared globals, so their fixture resets the world before each
 * one. The generator tests use no fixture: they seed the generator themselves, which makes their
 * draws repeat exactly.
 */
#include "sim/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "sim/rng.h"

namespace {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

TEST_F(WorldTest, FreshWorldChainsEverySlot) {
    EXPECT_EQ(free_head, 0);
    int count = 0;
    int expected = 0;
    // A free slot's life holds the index of the next free slot, -1 at the end. ASSERT_EQ stops at
    // the first link out of order, so a looped chain cannot hang the test.
    for (int i = free_head; i != -1; i = particles[i].life) {
        ASSERT_EQ(i, expected++);
        ++count;
    }
    EXPECT_EQ(count, MAX_PARTICLES);
    EXPECT_EQ(particles[MAX_PARTICLES - 1].life, -1);
}

TEST_F(WorldTest, ParticleMapValuesThatNameParticles) {
    EXPECT_FALSE(pmap_is_particle(0));
    EXPECT_FALSE(pmap_is_particle(PMAP_WALL));
    // 0x3960000 is 235008 * 256, the first value past the range; 0x395FFFF just below it still
    // counts.
    EXPECT_FALSE(pmap_is_particle(0x3960000));
    EXPECT_TRUE(pmap_is_particle(0x395FFFF));
    EXPECT_TRUE(pmap_is_particle(pmap_value(0, 1)));
    EXPECT_EQ(pmap_index(pmap_value(235007, 57)), 235007);
    EXPECT_EQ(pmap_type(pmap_value(235007, 57)), 57);
}

TEST_F(WorldTest, PositionsRoundToPixelsTowardZero) {
    // The results fit adding 0.5 and cutting the fraction: -1.4 becomes -0.9, then 0; 611.6
    // becomes 612.1, then 612.
    EXPECT_EQ(to_pixel(-0.7f), 0);
    EXPECT_EQ(to_pixel(-1.4f), 0);
    EXPECT_EQ(to_pixel(0.49f), 0);
    EXPECT_EQ(to_pixel(611.4f), 611);
    EXPECT_EQ(to_pixel(611.6f), 612);
    EXPECT_FALSE(in_world(to_pixel(611.6f), 0));
    // Values without an int form are far outside, on the fast path as in constants.
    const float wild[] = {NAN, INFINITY, -INFINITY, 3e9f, -3e9f, -2147483648.0f, 2147483648.0f};
    for (float v : wild) EXPECT_EQ(to_pixel(v), INT32_MIN) << v;
    // Floats just below 2^31 are 128 apart, so this is the largest that fits an int.
    EXPECT_EQ(to_pixel(2147483520.0f), 2147483520);
    EXPECT_EQ(to_pixel(-2147483520.0f), -2147483520);
    static_assert(to_pixel(1.4f) == 1 && to_pixel(-3e9f) == INT32_MIN);
}

TEST_F(WorldTest, ClampFloat) {
    EXPECT_EQ(clamp_float(-300.0f, TEMP_MIN, TEMP_MAX), -273.0f);
    EXPECT_EQ(clamp_float(4000.0f, TEMP_MIN, TEMP_MAX), 3500.0f);
    EXPECT_EQ(clamp_float(22.0f, TEMP_MIN, TEMP_MAX), 22.0f);
}

TEST_F(WorldTest, UndoRestoresTheSevenArraysOnly) {
    particles[5].type = 1;
    particle_map[10][20] = pmap_value(5, 1);
    air_vx[1][2] = 1.0f;
    air_vy[3][4] = 2.0f;
    air_pressure[5][6] = 3.0f;
    wall_map[7][8] = WALL_SOLID;
    wall_charge[9][10] = 16;
    fan_vx[0][0] = 0.5f;
    undo_take();
    particles[5].type = 0;
    particle_map[10][20] = 0;
    air_vx[1][2] = air_vy[3][4] = air_pressure[5][6] = 0.0f;
    wall_map[7][8] = 0;
    wall_charge[9][10] = 0;
    // Changed after the snapshot, so 0.25 at the end shows the restore left it alone; 0.5 would
    // mean it was copied.
    fan_vx[0][0] = 0.25f;
    undo_restore();
    EXPECT_EQ(particles[5].type, 1);
    EXPECT_EQ(particle_map[10][20], pmap_value(5, 1));
    EXPECT_EQ(air_vx[1][2], 1.0f);
    EXPECT_EQ(air_vy[3][4], 2.0f);
    EXPECT_EQ(air_pressure[5][6], 3.0f);
    EXPECT_EQ(wall_map[7][8], WALL_SOLID);
    EXPECT_EQ(wall_charge[9][10], 16);
    EXPECT_EQ(fan_vx[0][0], 0.25f);  // fans are not part of the snapshot
}

TEST_F(WorldTest, UndoBeforeAnySnapshotEmptiesTheWorld) {
    particles[0].type = 2;
    wall_map[0][0] = WALL_FAN;
    undo_restore();
    EXPECT_EQ(particles[0].type, 0);
    EXPECT_EQ(wall_map[0][0], 0);
}

TEST_F(WorldTest, ResetRestoresTheInitialGlobals) {
    // SetUp() has already reset these, so each is moved off its start value first; otherwise the
    // checks would prove nothing.
    paused = 1;
    display_mode = 5;
    compat_mode = 1;
    screen_scale = 2;
    stickman[3] = 7.0f;
    stickman_present = 1;
    sign_table[3].text[0] = 'a';
    world_reset();
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(display_mode, 3);
    EXPECT_EQ(compat_mode, 0);
    EXPECT_EQ(screen_scale, 1);
    EXPECT_EQ(stickman[3], 0.0f);
    EXPECT_EQ(stickman_present, 0);
    EXPECT_EQ(sign_table[3].text[0], 0);
}

TEST(Random, ValuesStayIn15BitsAndRepeatPerSeed) {
    rng_seed(42);
    int first[16];
    for (int& v : first) v = rand15();
    rng_seed(42);
    for (int v : first) EXPECT_EQ(rand15(), v);
    int lo = 32767, hi = 0;
    long sum = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = rand15();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    // Even draws over 0..32767 average 16383.5; the mean of 100000 has a standard error near 30,
    // so 200 is a wide margin.
    EXPECT_NEAR(sum / 100000.0, 16383.5, 200.0);
}

TEST(Random, RandomSignIsBothWays) {
    rng_seed(7);
    int plus = 0, minus = 0;
    for (int i = 0; i < 1000; ++i) (random_sign() > 0 ? plus : minus)++;
    EXPECT_GT(plus, 400);
    EXPECT_GT(minus, 400);
}

}  // namespace
