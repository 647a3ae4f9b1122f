// The advance of the float position and the pixel move with its fallbacks.
#include "sim/motion.h"

#include <cmath>

#include "tests/scene.h"

namespace {

using MotionTest = SceneTest;

// One row of the advance table: the mover starts at (200, 200) with velocity vx, vy, and
// expect_dx, expect_dy give the displacement it must end with.
struct AdvanceCase {
    const char* name;
    float vx, vy;
    // The range is filled upwards from block_from to block_to, so block_from must not be the
    // larger. As 0 stands for no stones, a range cannot begin on the start column.
    int block_from, block_to;  // occupied columns, relative to the start (0: none)
    float expect_dx, expect_dy;
};

TEST_F(MotionTest, AdvanceStopsAtTheFirstBlockedSample) {
    const AdvanceCase cases[] = {
        {"samples at 2, 4, 6; 6 is blocked", 10.0f, 0.0f, 5, 10, 6.0f, 0.0f},
        {"exactly 2 moves the whole step", 2.0f, 0.0f, 1, 2, 2.0f, 0.0f},
        {"below 2 is never sampled", 1.9f, 0.0f, 1, 2, 1.9f, 0.0f},
        {"the last stretch under 2 is not sampled", 5.0f, 0.0f, 5, 5, 5.0f, 0.0f},
        {"first sample blocked", -4.0f, 0.0f, -2, -2, -2.0f, 0.0f},
        {"free path", 9.0f, -1.0f, 0, 0, 9.0f, -1.0f},
    };
    // In the first row stones fill x 205 to 210. The samples at 202 and 204 are free and the one
    // at 206 is blocked, so the particle ends on 206 itself; the stone at 205 lies between two
    // samples and goes unnoticed. With speed 5 the samples are 202 and 204, and the remaining
    // stretch of 1 carries it onto the stone at 205.
    for (const AdvanceCase& k : cases) {
        SCOPED_TRACE(k.name);
        world_reset();
        int i = place(DUST, 200, 200);
        particles[i].vx = k.vx;
        particles[i].vy = k.vy;
        if (k.block_from != 0)
            for (int d = k.block_from; d <= k.block_to; ++d) place(STNE, 200 + d, 200);
        StepContext c = context_for(i);
        advance_position(c);
        EXPECT_FLOAT_EQ(particles[i].x, 200.0f + k.expect_dx);
        EXPECT_FLOAT_EQ(particles[i].y, 200.0f + k.expect_dy);
        // The context must carry the same position as the record, because the later pixel move is
        // given both. The pixel move tests below that skip the advance set ax or ay by hand for
        // this reason.
        EXPECT_FLOAT_EQ(c.ax, particles[i].x);
        EXPECT_FLOAT_EQ(c.ay, particles[i].y);
    }
}

TEST_F(MotionTest, DiagonalAdvanceSamplesAlongTheLargerAxis) {
    int i = place(DUST, 200, 200);
    // The larger axis sets the step of 2 and the other follows in proportion: the samples are
    // (202, 201) and (204, 202).
    particles[i].vx = 6.0f;
    particles[i].vy = 3.0f;
    place(STNE, 204, 202);  // the second sample
    StepContext c = context_for(i);
    advance_position(c);
    EXPECT_FLOAT_EQ(particles[i].x, 204.0f);
    EXPECT_FLOAT_EQ(particles[i].y, 202.0f);
}

TEST_F(MotionTest, AdvanceStopsAtWallsButNotAtStreamlineMarkers) {
    int i = place(DUST, 200, 201);
    particles[i].vx = 10.0f;
    // The wall map is indexed by row, then column, in cells of 4 pixels. Row 50 covers y 200 to
    // 203, so the particle at y 201 runs through both cells.
    wall_map[50][51] = WALL_STREAM;  // x 204..207
    wall_map[50][52] = WALL_FAN;     // x 208..211
    StepContext c = context_for(i);
    advance_position(c);  // samples 202, 204, 206, 208
    // The samples at 204 and 206 lie in the stream cell and pass; 208 is the first in the fan
    // cell, and the particle is left on it.
    EXPECT_FLOAT_EQ(particles[i].x, 208.0f);
}

TEST_F(MotionTest, AdvanceStopsAtTheWorldsEdge) {
    int i = place(DUST, 606, 200);
    particles[i].vx = 10.0f;
    StepContext c = context_for(i);
    advance_position(c);
    // The samples are 608, 610 and 612. The advance passes through the border columns without
    // stopping, since removal there is the pixel move's task.
    EXPECT_FLOAT_EQ(particles[i].x, 612.0f);  // the first sample outside
}

TEST_F(MotionTest, TargetInTheBorderIsRemoved) {
    struct Case {
        int x, y;
        float to_x, to_y;
    };
    // These targets still lie inside the map of 612 by 384 pixels, so it is the border strip and
    // not the array's edge that removes the particle.
    const Case cases[] = {{5, 100, 3.0f, 100.0f}, {100, 378, 100.0f, 380.0f}, {606, 100, 608.0f, 100.0f}};
    for (const Case& k : cases) {
        world_reset();
        int i = place(DUST, k.x, k.y);
        StepContext c = context_for(i);
        // The context is taken while the record still holds the start position. Overwriting the
        // record afterwards imitates an advance and gives the move a target that differs from its
        // start.
        particles[i].x = k.to_x;
        particles[i].y = k.to_y;
        pixel_move(c);
        EXPECT_TRUE(c.removed);
        EXPECT_EQ(particles[i].type, 0);
        EXPECT_EQ(particle_map[k.y][k.x], 0u);  // cleared at the start pixel
    }
}

TEST_F(MotionTest, FreeTargetIsTaken) {
    int i = place(DUST, 100, 100);
    // The flag is set beforehand so that the last check shows a successful move clearing it.
    particles[i].flags = FLAG_BLOCKED;
    StepContext c = context_for(i);
    particles[i].x = 101.2f;
    particles[i].y = 102.4f;
    pixel_move(c);
    // The target pixel is (101, 102), but the record keeps its fractions; only the map works in
    // whole pixels.
    EXPECT_FLOAT_EQ(particles[i].x, 101.2f);
    EXPECT_FLOAT_EQ(particles[i].y, 102.4f);
    EXPECT_EQ(particle_map[102][101], pmap_value(i, DUST));
    EXPECT_EQ(particle_map[100][100], 0u);
    EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, 0u);
}

TEST_F(MotionTest, GasBouncesMirroredInXThenInY) {
    int i = place(GAS, 100, 100);
    particles[i].vx = 1.0f;
    particles[i].vy = 1.0f;
    place(DMND, 101, 101);  // the target
    place(DMND, 99, 101);   // the x mirror
    StepContext c = context_for(i);
    c.ax = particles[i].x = 101.3f;
    c.ay = particles[i].y = 101.1f;
    pixel_move(c);
    // The y mirror (101, 99) is free: x from the advance, y mirrored, vy damped.
    EXPECT_FLOAT_EQ(particles[i].x, 101.3f);
    // The mirrored coordinate is counted in whole pixels from the start: the target is 1 below
    // 100, so y becomes exactly 99 and not 98.9. The velocity on the mirrored axis is multiplied
    // by -0.1, the other is kept.
    EXPECT_FLOAT_EQ(particles[i].y, 99.0f);
    EXPECT_FLOAT_EQ(particles[i].vx, 1.0f);
    EXPECT_FLOAT_EQ(particles[i].vy, -0.1f);
    // A bounce counts as blocked even though the particle did change its pixel.
    EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, FLAG_BLOCKED);
    EXPECT_EQ(particle_map[99][101], pmap_value(i, GAS));

    // With the x mirror free it goes there first.
    world_reset();
    i = place(GAS, 100, 100);
    particles[i].vx = 1.0f;
    particles[i].vy = 1.0f;
    place(DMND, 101, 101);
    c = context_for(i);
    c.ax = particles[i].x = 101.3f;
    c.ay = particles[i].y = 101.1f;
    pixel_move(c);
    EXPECT_FLOAT_EQ(particles[i].x, 99.0f);
    EXPECT_FLOAT_EQ(particles[i].y, 101.1f);
    EXPECT_FLOAT_EQ(particles[i].vx, -0.1f);
    EXPECT_FLOAT_EQ(particles[i].vy, 1.0f);
}

TEST_F(MotionTest, BounceTargetIsClampedToTwoPixels) {
    int i = place(GAS, 100, 100);
    for (int x = 101; x <= 106; ++x) place(DMND, x, 100);
    StepContext c = context_for(i);
    c.ax = particles[i].x = 105.0f;  // target 5 to the right, clamped to 2
    pixel_move(c);
    // Pixel 95, the unclamped mirror, is free as well, so ending on 98 shows that the clamp of 2
    // was applied.
    EXPECT_FLOAT_EQ(particles[i].x, 98.0f);
}

TEST_F(MotionTest, StuckGasStaysWithBothVelocitiesDamped) {
    int i = place(GAS, 100, 100);
    particles[i].vx = 1.0f;
    particles[i].vy = 0.0f;
    // The target has no vertical offset, so its y mirror is the target itself. Two diamonds are
    // therefore enough to close every bounce.
    place(DMND, 101, 100);
    place(DMND, 99, 100);
    StepContext c = context_for(i);
    c.ax = particles[i].x = 101.0f;
    pixel_move(c);
    EXPECT_FLOAT_EQ(particles[i].x, 100.0f);
    EXPECT_FLOAT_EQ(particles[i].vx, -0.1f);
    EXPECT_EQ(particle_map[100][100], pmap_value(i, GAS));
}

TEST_F(MotionTest, NeutronIsLostOneTimeInTenAtAnObstacle) {
    int lost = 0;
    const int trials = 4000;
    for (int n = 0; n < trials; ++n) {
        particle_map[100][100] = 0;
        int i = place(NEUT, 100, 100);
        // The wall mark is written anew in each trial, since the clean-up below clears whatever
        // pixel the neutron ended on.
        particle_map[100][101] = PMAP_WALL;
        StepContext c = context_for(i);
        c.ax = particles[i].x = 101.0f;
        pixel_move(c);
        if (particles[i].type == 0) {
            ++lost;
        } else {
            particle_map[to_pixel(particles[i].y)][to_pixel(particles[i].x)] = 0;
            particles[i].type = 0;
            // The free list is chained through life. The slot must take the old head before
            // free_head names it; the other way round it would point to itself and the rest of the
            // list would be lost.
            particles[i].life = free_head;
            free_head = i;
        }
    }
    // About 400 losses are expected. The standard deviation is near 19, so a margin of 80 is a
    // little over four of them and chance failures are rare.
    EXPECT_GT(lost, trials / 10 - 80);
    EXPECT_LT(lost, trials / 10 + 80);
}

TEST_F(MotionTest, SandSlidesDiagonallyOffAPeak) {
    int i = place(SAND, 100, 100);
    particles[i].vy = 1.0f;
    // The pixel below and the one to its lower left are full, which leaves (101, 101) as the only
    // way down.
    place(SAND, 100, 101);
    place(SAND, 99, 101);
    StepContext c = context_for(i);
    c.ay = particles[i].y = 101.0f;
    pixel_move(c);
    EXPECT_EQ(particle_map[101][101], pmap_value(i, SAND));
    EXPECT_FLOAT_EQ(particles[i].x, 101.0f);
    EXPECT_FLOAT_EQ(particles[i].y, 101.0f);
    EXPECT_FLOAT_EQ(particles[i].vy, -0.1f);
    EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, 0u);
}

TEST_F(MotionTest, GranularWithNowhereToGoIsBlocked) {
    int i = place(SAND, 100, 100);
    particles[i].vy = 1.0f;
    for (int x = 99; x <= 101; ++x) place(SAND, x, 101);
    StepContext c = context_for(i);
    c.ay = particles[i].y = 101.0f;
    pixel_move(c);
    EXPECT_FLOAT_EQ(particles[i].y, 100.0f);
    EXPECT_FLOAT_EQ(particles[i].vy, -0.1f);
    EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, FLAG_BLOCKED);
}

TEST_F(MotionTest, MoverTakenByVoidEndsItsMove) {
    int i = place(SAND, 100, 100);
    particles[i].vy = 1.0f;
    place(VOID, 100, 101);
    StepContext c = context_for(i);
    c.ay = particles[i].y = 101.0f;
    pixel_move(c);
    EXPECT_EQ(particles[i].type, 0);
    // The height is put back to the start row although the particle is gone, so the record does
    // not keep the target of 101.
    EXPECT_FLOAT_EQ(particles[i].y, 100.0f);
}

struct SpreadCase {
    bool was_blocked;
    bool mixed;
    int gap;  // distance of the free pixels on both sides of the row
    bool moves;
};

// A water particle falling inside a body of water, rows 199..201 full from x 240 to
// 360 but for two gaps in its own row; below is empty.
TEST_F(MotionTest, LiquidSpreadsTenOrFiftyPixels) {
    // A particle that was blocked searches the short distance: it finds a gap at 9 but not at 12.
    // One that was not blocked, or whose context is mixed, searches the long one: 12 and 49 are
    // found, 52 is not. The body reaches 60 pixels to each side, so the gap at 52 still lies
    // inside it.
    const SpreadCase cases[] = {
        {true, false, 9, true}, {true, false, 12, false}, {false, false, 12, true},
        {true, true, 12, true}, {false, false, 49, true}, {false, false, 52, false},
    };
    for (const SpreadCase& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "blocked " << k.was_blocked << " mixed " << k.mixed << " gap " << k.gap);
        world_reset();
        int i = place(WATR, 300, 200);
        for (int y = 199; y <= 201; ++y)
            for (int x = 240; x <= 360; ++x)
                if (!(y == 200 && (x == 300 || x == 300 - k.gap || x == 300 + k.gap))) place(WATR, x, y);
        particles[i].vy = 1.0f;
        particles[i].flags = k.was_blocked ? FLAG_BLOCKED : 0;
        StepContext c = context_for(i);
        c.mixed = k.mixed;
        c.ay = particles[i].y = 201.0f;
        pixel_move(c);
        if (k.moves) {
            // Sideways into the gap, then down through its own column to the free row.
            EXPECT_FLOAT_EQ(std::fabs(particles[i].x - 300.0f), static_cast<float>(k.gap));
            // Row 201 is full in the gap's column too, so the particle passes through it and lands
            // on 202, the first free row.
            EXPECT_FLOAT_EQ(particles[i].y, 202.0f);
            EXPECT_EQ(particle_map[202][to_pixel(particles[i].x)], pmap_value(i, WATR));
            EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, 0u);
        } else {
            EXPECT_FLOAT_EQ(particles[i].x, 300.0f);
            EXPECT_FLOAT_EQ(particles[i].y, 200.0f);
            EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, FLAG_BLOCKED);
        }
    }
}

TEST_F(MotionTest, SpreadThatCannotGoDownCountsAsBlocked) {
    int i = place(WATR, 300, 200);
    for (int x = 290; x <= 310; ++x) {
        if (x != 300 && x != 303) place(WATR, x, 200);
        place(WATR, x, 201);
        place(DMND, x, 202);  // the column ends on diamond, not on free space
    }
    place(DMND, 289, 200);  // the left search ends on it
    place(DMND, 289, 201);
    particles[i].vy = 1.0f;
    StepContext c = context_for(i);
    c.ay = particles[i].y = 201.0f;
    pixel_move(c);
    // To the right it reaches the gap at 303 but cannot sink; to the left it finds nothing.
    int x = to_pixel(particles[i].x);
    // Both columns are accepted; what must hold is that the particle stays on row 200 and is
    // flagged as blocked, even if it went sideways.
    EXPECT_TRUE(x == 300 || x == 303) << x;
    EXPECT_FLOAT_EQ(particles[i].y, 200.0f);
    EXPECT_EQ(particles[i].flags & FLAG_BLOCKED, FLAG_BLOCKED);
}

}  // namespace
