// The stick figure: its update called directly (heat, bursting, touching, using,
// hurting) and as multi-frame scenes (standing, walking, jumping), and its drawing with
// leg points that may hold anything.
#include "sim/stickman.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/stickman_draw.h"
#include "render/world_pass.h"
#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using StickmanTest = SceneTest;

// A figure at (x, y), in the map as the frame step's rebuild would put it.
int figure(int x, int y) {
    int i = create_particle(-1, x, y, STKM);
    particle_map[y][x] = pmap_value(i, STKM);
    return i;
}

StepContext update(int i) {
    StepContext c = context_for(i);
    stickman_update(c);
    return c;
}

int count_of(int type) {
    int n = 0;
    for (const Particle& p : particles) n += p.type == type;
    return n;
}

// The particle of `type` at pixel (x, y), or -1.
int at(int x, int y, int type) {
    uint32_t v = particle_map[y][x];
    if (!pmap_is_particle(v) || particles[pmap_index(v)].type != type) return -1;
    return pmap_index(v);
}

TEST_F(StickmanTest, BurstsIntoItsHeldElementUnderPressureOrWithoutHealth) {
    struct Case {
        float pressure;
        int life;
        bool bursts;
    };
    for (const Case& k :
         {Case{4.5f, 100, true}, Case{4.49f, 100, false}, Case{0.0f, 0, true}, Case{0.0f, 1, false}}) {
        world_reset();
        int i = figure(100, 100);
        particles[i].life = k.life;
        stickman[STICKMAN_HELD] = WATR;
        air_pressure[25][25] = k.pressure;
        StepContext c = update(i);
        EXPECT_EQ(c.removed, k.bursts) << k.pressure << " " << k.life;
        if (!k.bursts) {
            EXPECT_EQ(count_of(WATR), 0);
            continue;
        }
        EXPECT_EQ(particles[i].type, NONE);
        EXPECT_EQ(particle_map[100][100], 0u);
        // The outline of the head: the 16 pixels of the 5 x 5 square's border.
        EXPECT_EQ(count_of(WATR), 16);
        for (int x = 98; x <= 102; ++x)
            for (int y = 98; y <= 102; ++y)
                EXPECT_EQ(at(x, y, WATR) >= 0, x == 98 || x == 102 || y == 98 || y == 102) << x << "," << y;
    }
}

TEST_F(StickmanTest, ColdCostsHealthAndBodyHeatClimbsBack) {
    int i = figure(100, 100);
    temperature_of(i) = -40.0f;
    for (int n = 0; n < 10; ++n) update(i);
    EXPECT_EQ(particles[i].life, 90);
    EXPECT_FLOAT_EQ(temperature_of(i), -40.0f);  // too cold to warm itself

    temperature_of(i) = -30.0f;
    update(i);
    EXPECT_EQ(particles[i].life, 90);
    EXPECT_FLOAT_EQ(temperature_of(i), -29.0f);

    temperature_of(i) = elements[STKM].initial_temperature - 8.0f;  // two uses of COOL
    for (int n = 0; n < 8; ++n) update(i);
    EXPECT_EQ(temperature_of(i), 36.6f);
    for (int n = 0; n < 5; ++n) update(i);
    EXPECT_EQ(temperature_of(i), 36.6f);
}

// The emitted particle in front of a hand at column hx: the use lifts the hand by 1 or 3.
int emitted(int hx, int y, int type) {
    int a = at(hx, y - 1, type), b = at(hx, y - 3, type);
    EXPECT_TRUE(a < 0 || b < 0);
    return a >= 0 ? a : b;
}

TEST_F(StickmanTest, TouchingWaterPicksItUpAndUsingThrowsItAhead) {
    int i = figure(100, 100);
    place(WATR, 102, 99);
    update(i);
    EXPECT_EQ(stickman_held_element(), WATR);
    EXPECT_EQ(count_of(WATR), 1);

    stickman[STICKMAN_FACING] = STICK_RIGHT;
    stickman[STICKMAN_CONTROL] = STICK_DOWN;
    update(i);
    int w = emitted(103, 100, WATR);
    ASSERT_GE(w, 0);
    EXPECT_FLOAT_EQ(particles[w].vx, 5.0f);

    stickman[STICKMAN_FACING] = STICK_LEFT;
    update(i);
    w = emitted(97, 100, WATR);
    ASSERT_GE(w, 0);
    EXPECT_FLOAT_EQ(particles[w].vx, -5.0f);
}

TEST_F(StickmanTest, SolidsAndTheFigureItselfAreNotPickedUp) {
    int i = figure(100, 100);
    place(STNE, 101, 100);
    place(METL, 99, 98);
    place(LN2, 98, 99);  // LN2 is taken although its phase row says solid
    update(i);
    EXPECT_EQ(stickman_held_element(), LN2);
    world_reset();
    i = figure(100, 100);
    place(STNE, 101, 100);
    update(i);
    EXPECT_EQ(stickman_held_element(), DUST);
}

TEST_F(StickmanTest, UsingWhileFacingMetalSparksIt) {
    int i = figure(100, 100);
    int upper = place(METL, 103, 97);
    int lower = place(METL, 103, 99);
    stickman[STICKMAN_FACING] = STICK_RIGHT;
    stickman[STICKMAN_CONTROL] = STICK_DOWN;
    update(i);
    const bool upper_sparked = particles[upper].type == SPRK;
    const bool lower_sparked = particles[lower].type == SPRK;
    EXPECT_NE(upper_sparked, lower_sparked);  // the hand reaches one of them
    EXPECT_EQ(particles[upper_sparked ? upper : lower].carried_type, METL);
    EXPECT_EQ(count_of(DUST), 0);  // nothing thrown
}

TEST_F(StickmanTest, ThrownPhotonsFlyLevelOrAreLost) {
    int i = figure(100, 100);
    stickman[STICKMAN_HELD] = PHOT;
    stickman[STICKMAN_FACING] = STICK_LEFT;
    stickman[STICKMAN_CONTROL] = STICK_DOWN;
    int level = 0, lost = 0;
    for (int n = 0; n < 300; ++n) {
        // A fresh figure each time: left alone in the air, its legs would drag it away.
        stickman_present = 0;
        create_particle(i, 100, 100, STKM);
        stickman[STICKMAN_HELD] = PHOT;
        for (int y : {99, 97}) {  // clear the hand's pixels so that every use can create
            const uint32_t v = particle_map[y][97];
            if (pmap_is_particle(v)) remove_particle(pmap_index(v));
            particle_map[y][97] = 0;
        }
        update(i);
        for (int y : {99, 97}) {
            const uint32_t v = particle_map[y][97];
            if (!pmap_is_particle(v)) continue;
            const Particle& p = particles[pmap_index(v)];
            if (p.type == NONE) {
                ++lost;
                continue;
            }
            ASSERT_EQ(p.type, PHOT);
            EXPECT_FLOAT_EQ(p.vx, -3.0f);
            EXPECT_FLOAT_EQ(p.vy, 0.0f);
            ++level;
        }
    }
    EXPECT_GT(lost, 50);  // one in three is destroyed
    EXPECT_GT(level, 100);
}

TEST_F(StickmanTest, EatingPlantsHealsUpToFull) {
    struct Case {
        int life, after;
    };
    for (const Case& k : {Case{98, 100}, Case{90, 95}, Case{100, 100}}) {
        world_reset();
        int i = figure(100, 100);
        particles[i].life = k.life;
        int plant = place(PLNT, 99, 98);
        update(i);
        EXPECT_EQ(particles[i].life, k.after) << k.life;
        EXPECT_EQ(particles[plant].type, k.life < 100 ? NONE : PLNT) << k.life;
    }
}

TEST_F(StickmanTest, NeutronsHurtTheMoreTheHealthierItIsNot) {
    struct Case {
        int life, after;
    };
    for (const Case& k : {Case{100, 99}, Case{50, 24}, Case{2, -48}}) {
        world_reset();
        int i = figure(100, 100);
        particles[i].life = k.life;
        int neut = place(NEUT, 101, 100);
        update(i);
        EXPECT_EQ(particles[i].life, k.after) << k.life;
        EXPECT_EQ(particles[neut].type, NONE);
        EXPECT_EQ(particle_map[100][101], 0u);
    }
}

// Resets the figure at (100, 100) standing in the air with leg B held far to the right,
// out of a block of particles that surrounds foot A.
void reset_figure_with_far_leg(int i) {
    create_particle(i, 100, 100, STKM);
    particle_map[100][100] = pmap_value(i, STKM);
    const float knee_b[2] = {120.0f, 106.0f}, foot_b[2] = {120.0f, 112.0f};
    for (int k = 0; k < 2; ++k) {
        stickman[STICKMAN_KNEE_B + k] = stickman[STICKMAN_KNEE_B + 2 + k] = knee_b[k];
        stickman[STICKMAN_FOOT_B + k] = stickman[STICKMAN_FOOT_B + 2 + k] = foot_b[k];
    }
}

TEST_F(StickmanTest, SparkUnderAFootCosts38To70) {
    int i = figure(100, 100);
    stickman_present = 0;
    for (int x = 80; x <= 108; ++x)
        for (int y = 102; y <= 140; ++y) place(SPRK, x, y);
    int lowest = 1000, highest = -1;
    for (int n = 0; n < 60; ++n) {
        stickman_present = 0;
        reset_figure_with_far_leg(i);
        update(i);
        ASSERT_GE(at(to_pixel(stickman[STICKMAN_FOOT_A]), to_pixel(stickman[STICKMAN_FOOT_A + 1]), SPRK), 0);
        const int cost = 100 - particles[i].life;
        lowest = std::min(lowest, cost);
        highest = std::max(highest, cost);
    }
    EXPECT_GE(lowest, 38);
    EXPECT_LE(highest, 70);
    EXPECT_GT(highest - lowest, 10);  // the cost is drawn afresh each time
}

TEST_F(StickmanTest, HotAcidAndPlutoniumUnderAFootHurt) {
    struct Case {
        int type;
        float temperature;
        int cost;
    };
    for (const Case& k : {Case{ACID, 22.0f, 5}, Case{PLUT, 22.0f, 1}, Case{STNE, 50.0f, 2},
                          Case{STNE, -30.0f, 2}, Case{STNE, 49.0f, 0}, Case{ACID, 80.0f, 7}}) {
        world_reset();
        int i = figure(100, 100);
        for (int x = 80; x <= 108; ++x)
            for (int y = 102; y <= 140; ++y) temperature_of(place(k.type, x, y)) = k.temperature;
        stickman_present = 0;
        reset_figure_with_far_leg(i);
        update(i);
        EXPECT_EQ(100 - particles[i].life, k.cost) << elements[k.type].name << " " << k.temperature;
    }
}

TEST_F(StickmanTest, AFootInADetectorChargesItsWall) {
    int i = figure(100, 100);
    // Foot A rests near (97, 112): cells (23..24, 27..28) hold a detector line with a
    // conductive wall joined to it.
    for (int cx = 20; cx <= 26; ++cx) wall(cx, 28, WALL_DETECTOR);
    wall(27, 28, WALL_CONDUCTOR);
    wall(40, 28, WALL_CONDUCTOR);  // not connected
    update(i);
    int fx = to_pixel(stickman[STICKMAN_FOOT_A]), fy = to_pixel(stickman[STICKMAN_FOOT_A + 1]);
    ASSERT_EQ(wall_map[fy / CELL_SIZE][fx / CELL_SIZE], WALL_DETECTOR) << fx << "," << fy;
    EXPECT_EQ(wall_charge[28][20], 16);
    EXPECT_EQ(wall_charge[28][27], 16);
    EXPECT_EQ(wall_charge[28][40], 0);
}

TEST_F(StickmanTest, UpdateMarksTheFigurePresent) {
    int i = figure(100, 100);
    stickman_present = 0;
    update(i);
    EXPECT_EQ(stickman_present, 1);
}

TEST_F(StickmanTest, WildLegPointsAndWordsAreHarmless) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float wild[] = {nan, inf, -inf, 3e38f, -3e38f, 4e9f, -4e9f, 1e6f, -1.5f, 700.0f};
    int i = figure(300, 200);
    for (float a : wild) {
        for (float b : wild) {
            stickman_present = 0;
            create_particle(i, 300, 200, STKM);
            for (int k = 3; k < 19; k += 2) {
                stickman[k] = a;
                stickman[k + 1] = b;
            }
            stickman[STICKMAN_CONTROL] = a;
            stickman[STICKMAN_FACING] = b;
            stickman[STICKMAN_HELD] = a;
            particles[i].vy = b;
            StepContext c = update(i);
            if (c.removed) continue;
            EXPECT_TRUE(std::isfinite(particles[i].vx));
            EXPECT_TRUE(std::isfinite(particles[i].vy));
        }
    }
}

// Steering pushes the previous positions of each foot that has something just above it
// (and of its knee): walking by 3 / 2 / 2 (foot x, foot y, knee x), swimming in a liquid
// or LN2 ten pixels below the body by 1 / 1 / 1; a foot with nothing above it is left.
TEST_F(StickmanTest, WalkingAndSwimmingPushTheFeetThatTouchSomething) {
    struct Case {
        int control;
        int below;     // element at the pixel 10 below the body, 0 for none
        float foot_x;  // change of each pushed foot's previous x
        float foot_y;  // ... previous y
        float knee_x;  // ... and its knee's previous x
    };
    const Case cases[] = {
        {STICK_LEFT, 0, 3, 2, 2},
        {STICK_RIGHT, 0, -3, 2, -2},
        {STICK_LEFT, STNE, 3, 2, 2},
        {STICK_LEFT, WATR, 1, 1, 1},
        {STICK_RIGHT, WATR, -1, 1, -1},
        {STICK_RIGHT, LN2, -1, 1, -1},
        {STICK_LEFT | STICK_RIGHT, 0, 0, 4, 0},
        {0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "control " << k.control << " over " << k.below);
        world_reset();
        int i = figure(100, 100);
        particles[i].vy = -5.0f;  // rising: the feet do not look for the ground this step
        // Legs at rest, straight down; after the Verlet step the feet stand at y 112.
        const float legs[4][2] = {{98, 106}, {98, 111}, {102, 106}, {102, 111}};
        const int points[4] = {STICKMAN_KNEE_A, STICKMAN_FOOT_A, STICKMAN_KNEE_B, STICKMAN_FOOT_B};
        for (int n = 0; n < 4; ++n) {
            stickman[points[n]] = stickman[points[n] + 2] = legs[n][0];
            stickman[points[n] + 1] = stickman[points[n] + 3] = legs[n][1];
        }
        place(STNE, 98, 111);  // just above foot A; foot B has nothing above it
        if (k.below != 0) place(k.below, 100, 110);
        stickman[STICKMAN_CONTROL] = static_cast<float>(k.control);
        update(i);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_FOOT_A + 2], 98.0f + k.foot_x);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_FOOT_A + 3], 111.0f + k.foot_y);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_KNEE_A + 2], 98.0f + k.knee_x);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_FOOT_B + 2], 102.0f);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_FOOT_B + 3], 111.0f);
        EXPECT_FLOAT_EQ(stickman[STICKMAN_KNEE_B + 2], 102.0f);
    }
}

// A floor of WALL_SOLID cells at y 320 over x 40..563 and a figure standing on it.
int standing_figure(std::vector<uint32_t>& fb, int x) {
    for (int cx = 10; cx <= 140; ++cx) wall(cx, 80, WALL_SOLID);
    int i = create_particle(-1, x, 290, STKM);
    for (int n = 0; n < 150; ++n) world_pass(fb.data());
    return i;
}

TEST_F(StickmanTest, FigureStandsOnAFloorAndWalksWhenSteered) {
    int i = standing_figure(fb, 300);
    ASSERT_EQ(particles[i].type, STKM);
    EXPECT_NEAR(particles[i].x, 300.0f, 3.0f);
    EXPECT_GT(particles[i].y, 295.0f);  // it came down onto its legs
    EXPECT_LT(particles[i].y, 318.0f);  // and stays above the floor
    EXPECT_GT(stickman[STICKMAN_FOOT_A + 1], 310.0f);
    EXPECT_LE(stickman[STICKMAN_FOOT_A + 1], 321.0f);

    stickman[STICKMAN_CONTROL] = STICK_RIGHT;
    for (int n = 0; n < 60; ++n) world_pass(fb.data());
    EXPECT_GT(particles[i].x, 330.0f);
    const float right = particles[i].x;

    stickman[STICKMAN_CONTROL] = STICK_LEFT;
    for (int n = 0; n < 120; ++n) world_pass(fb.data());
    EXPECT_LT(particles[i].x, right - 60.0f);

    stickman[STICKMAN_CONTROL] = 0;
    for (int n = 0; n < 60; ++n) world_pass(fb.data());
    ASSERT_EQ(particles[i].type, STKM);
    EXPECT_GT(particles[i].y, 295.0f);
    EXPECT_LT(particles[i].y, 318.0f);
    EXPECT_EQ(particles[i].life, 100);  // walking does not hurt
}

TEST_F(StickmanTest, JumpLeavesTheFloor) {
    int i = standing_figure(fb, 300);
    const float body = particles[i].y;
    // The jump takes off when a foot has sunk into the floor's top row, so the key is
    // held for a while, as a player would.
    stickman[STICKMAN_CONTROL] = STICK_UP;
    float highest_body = body, lower_foot = 1000.0f;
    for (int n = 0; n < 60; ++n) {
        if (n == 30) stickman[STICKMAN_CONTROL] = 0;
        world_pass(fb.data());
        highest_body = std::min(highest_body, particles[i].y);
        lower_foot =
            std::min(lower_foot, std::max(stickman[STICKMAN_FOOT_A + 1], stickman[STICKMAN_FOOT_B + 1]));
    }
    EXPECT_LT(highest_body, body - 5.0f);
    EXPECT_LT(lower_foot, 316.0f);  // both feet off the floor (standing feet rest at 319..320)
    for (int n = 0; n < 60; ++n) world_pass(fb.data());
    ASSERT_EQ(particles[i].type, STKM);
    EXPECT_GT(particles[i].y, body - 3.0f);  // and it lands again
    EXPECT_GT(stickman[STICKMAN_FOOT_A + 1], 316.0f);
}

// Pixels of fb differing from zero inside the rectangle.
int lit_in(const std::vector<uint32_t>& fb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += fb[y * SCREEN_W + x] != 0;
    return n;
}

TEST_F(StickmanTest, HealthLabelOnlyWithinTwoPixels) {
    int i = figure(200, 200);
    struct Case {
        int dx, dy;
        bool label;
    };
    for (const Case& k : {Case{2, 2, true}, Case{-2, 0, true}, Case{0, -2, true}, Case{3, 0, false},
                          Case{0, -3, false}, Case{-3, 3, false}}) {
        std::fill(fb.begin(), fb.end(), 0u);
        mouse_x = 200 + k.dx;
        mouse_y = 200 + k.dy;
        draw_stickman(fb.data(), i, 200, 200, 0xFFFFFF, 0xFFFFFF);
        // The label's glyphs start 12 rows above the cursor, above the head.
        EXPECT_EQ(lit_in(fb, mouse_x - 14, mouse_y - 12, mouse_x + 20, mouse_y - 6) > 0, k.label)
            << k.dx << "," << k.dy;
    }
}

TEST_F(StickmanTest, HeadIsTheOutlineOfAFiveByFiveSquare) {
    int i = figure(200, 200);
    for (int k = 3; k < 19; ++k) stickman[k] = 200.0f;  // legs folded onto the body
    mouse_x = mouse_y = 0;
    draw_stickman(fb.data(), i, 200, 100, 0x2030D0, 0xFFFFFF);
    for (int x = 198; x <= 202; ++x)
        for (int y = 98; y <= 102; ++y) {
            const bool border = x == 198 || x == 202 || y == 98 || y == 102;
            EXPECT_EQ(pixel(x, y) == 0x2030D0u, border) << x << "," << y;
        }
}

TEST_F(StickmanTest, DrawingWildLegPointsStaysInsideTheBuffer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float wild[] = {nan, inf, -inf, 3e38f, -3e38f, 4e9f, -4e9f, 1e6f, -1e6f, -0.5f, 700.0f, 430.0f};
    int i = figure(300, 200);
    for (float a : wild)
        for (float b : wild)
            for (float c : {a, b, 5.0f}) {
                for (int k = 3; k < 19; k += 4) {
                    stickman[k] = a;
                    stickman[k + 1] = b;
                    stickman[k + 2] = c;
                    stickman[k + 3] = c;
                }
                // Knees and feet alternate between the wild values and a point on the screen.
                stickman[STICKMAN_FOOT_A] = c;
                stickman[STICKMAN_FOOT_B + 1] = c;
                draw_stickman(fb.data(), i, 300, 200, 0xFFFFFF, 0xFFFFFF);
                draw_stickman(fb.data(), i, 4, 379, 0xFFFFFF, 0xFFFFFF);
            }
    SUCCEED();  // the sanitizer build checks every write
}

TEST_F(StickmanTest, LegsAreDrawnFromTheHip) {
    int i = figure(200, 200);
    stickman[STICKMAN_KNEE_A] = 190.0f;
    stickman[STICKMAN_KNEE_A + 1] = 203.0f;
    stickman[STICKMAN_FOOT_A] = 190.0f;
    stickman[STICKMAN_FOOT_A + 1] = 213.0f;
    stickman[STICKMAN_KNEE_B] = 210.0f;
    stickman[STICKMAN_KNEE_B + 1] = 203.0f;
    stickman[STICKMAN_FOOT_B] = 4e9f;  // off screen: the visible part is still drawn
    stickman[STICKMAN_FOOT_B + 1] = 203.0f;
    mouse_x = mouse_y = 0;
    draw_stickman(fb.data(), i, 200, 200, 0x2030D0, 0x00FF00);
    EXPECT_EQ(pixel(200, 203), 0x00FF00u);  // the hip
    EXPECT_EQ(pixel(190, 208), 0x00FF00u);  // shin A
    EXPECT_EQ(pixel(611, 203), 0x00FF00u);  // leg B reaches the edge of the world
    EXPECT_EQ(pixel(625, 203), 0x00FF00u);  // and the framebuffer
}

}  // namespace
