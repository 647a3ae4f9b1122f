// Particle creation and removal: slots and the free list, the field initialisation, the
// start life and velocity draws, the pseudo-tools, the spark tool, the stick figure and
// the nearest-particle search.
#include "sim/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/elements.h"
#include "sim/particle_map.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

// Every test starts from a reset world and the same seed, so the free list hands out slots 0, 1, 2
// in order and the random draws repeat. Many tests rely on this when they name slot numbers
// directly.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        rng_seed(12345);
    }
};

// Sums all the cells, so a test that checks a few of them by index can also show that nothing was
// added elsewhere.
float total_pressure() {
    float sum = 0.0f;
    for (auto& row : air_pressure)
        for (float p : row) sum += p;
    return sum;
}

TEST_F(ParticlesTest, CreationTakesTheFreeListHeadAndMarksTheMap) {
    // Slot 0 is the next to be handed out, so values written here before the creation show which
    // fields it resets and which it leaves alone.
    particles[0].old_pressure = 5.0f;
    particles[0].new_pressure = 6.0f;
    particles[0].flags = FLAG_BLOCKED;
    ASSERT_EQ(create_particle(-1, 10, 20, DUST), 0);
    const Particle& p = particles[0];
    EXPECT_EQ(p.type, DUST);
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(p.vx, 0.0f);
    EXPECT_EQ(p.vy, 0.0f);
    EXPECT_EQ(p.life, 0);
    EXPECT_EQ(p.carried_type, 0);
    EXPECT_EQ(temperature_of(0), 22.0f);
    // Left as they were.
    EXPECT_EQ(p.old_pressure, 5.0f);
    EXPECT_EQ(p.new_pressure, 6.0f);
    EXPECT_EQ(p.flags, FLAG_BLOCKED);
    EXPECT_EQ(particle_map[20][10], pmap_value(0, DUST));
    // After a reset the free slots are chained in index order, so taking slot 0 moves the head to
    // 1.
    EXPECT_EQ(free_head, 1);
}

TEST_F(ParticlesTest, GlassTakesTheCellPressure) {
    // An air cell covers 4 by 4 pixels and the row index comes first, so pixel (10, 20) reads row
    // 5, column 2.
    air_pressure[20 / 4][10 / 4] = 2.5f;
    particles[0].old_pressure = 7.0f;
    ASSERT_EQ(create_particle(-1, 10, 20, GLAS), 0);
    // Only the newer of the two stored pressures is taken from the cell. The glass break test
    // compares successive pressures, so without this new glass would be judged against whatever
    // the slot held before.
    EXPECT_EQ(particles[0].new_pressure, 2.5f);
    EXPECT_EQ(particles[0].old_pressure, 7.0f);
}

TEST_F(ParticlesTest, CreationFailures) {
    particle_map[8][8] = PMAP_WALL;  // a WALL_SOLID cell, as the frame step marks it
    // This particle serves the occupied-pixel case below. It also takes slot 0, which is why the
    // head must stay at 1 through all the failures.
    ASSERT_EQ(create_particle(-1, 30, 30, WATR), 0);
    struct Case {
        const char* name;
        int x, y, tool;
    };
    // The world is 612 by 384 pixels, so 612 and 384 are the first column and row past the edge,
    // and -1 is the nearest miss on the other side.
    const Case cases[] = {
        {"on a wall mark", 8, 8, DUST},       {"on a particle", 30, 30, DUST},
        {"left of the world", -1, 5, DUST},   {"above the world", 5, -1, DUST},
        {"right of the world", 612, 5, DUST}, {"below the world", 5, 384, DUST},
        {"eraser id", 40, 40, NONE},          {"not an element", 40, 40, 58},
        {"sign tool", 40, 40, TOOL_SIGN},     {"wall tool", 40, 40, TOOL_WALL_SOLID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(create_particle(-1, c.x, c.y, c.tool), -1);
        EXPECT_EQ(free_head, 1);
    }
    EXPECT_EQ(particle_map[8][8], PMAP_WALL);
    EXPECT_EQ(particle_map[40][40], 0u);
}

TEST_F(ParticlesTest, NoFreeSlotFails) {
    // -1 marks the end of the free list, so this stands for a full particle array without having
    // to fill it.
    free_head = -1;
    EXPECT_EQ(create_particle(-1, 10, 10, DUST), -1);
    EXPECT_EQ(particle_map[10][10], 0u);
}

TEST_F(ParticlesTest, RemovalPushesOnTheFreeList) {
    // The three creations leave the head at 3. A free slot keeps the index of the next free one in
    // its life field, so removing 1 and then 0 builds the chain 0, 1, 3, which the creations at
    // the end walk through.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(create_particle(-1, 10 + i, 10, SAND), i);
    remove_particle(1);
    EXPECT_EQ(particles[1].type, 0);
    EXPECT_EQ(particle_map[10][11], 0u);
    EXPECT_EQ(free_head, 1);
    EXPECT_EQ(particles[1].life, 3);
    remove_particle(0);
    EXPECT_EQ(free_head, 0);
    EXPECT_EQ(particles[0].life, 1);
    // Last pushed, first taken.
    EXPECT_EQ(create_particle(-1, 50, 50, DUST), 0);
    EXPECT_EQ(create_particle(-1, 51, 50, DUST), 1);
    EXPECT_EQ(create_particle(-1, 52, 50, DUST), 3);
}

TEST_F(ParticlesTest, RemovalClearsTheRoundedPixelOnly) {
    ASSERT_EQ(create_particle(-1, 10, 10, DUST), 0);
    // Only the position changes here, so the map still has the entry made at column 10. Removal
    // works from the current position and never finds that older entry.
    particles[0].x = 10.6f;  // now rounds to column 11
    // Slot 7 was never created. The entry shows that removal clears the pixel without checking
    // that it names the particle being removed.
    particle_map[10][11] = pmap_value(7, WATR);
    remove_particle(0);
    EXPECT_EQ(particle_map[10][11], 0u);  // whatever it named
    EXPECT_EQ(particle_map[10][10], pmap_value(0, DUST));
}

TEST_F(ParticlesTest, RemovalOutsideTheWorldLeavesTheMap) {
    ASSERT_EQ(create_particle(-1, 611, 10, DUST), 0);
    // 611.5 rounds to column 612, one past the last. The map must not be indexed there, yet the
    // slot still has to go back on the free list.
    particles[0].x = 611.5f;
    remove_particle(0);
    EXPECT_EQ(particles[0].type, 0);
    EXPECT_EQ(particle_map[10][611], pmap_value(0, DUST));
    EXPECT_EQ(free_head, 0);
}

TEST_F(ParticlesTest, RemovingAFreeSlotTwiceDoesNotListItTwice) {
    ASSERT_EQ(create_particle(-1, 10, 10, DUST), 0);
    remove_particle(0);
    // The second call must see type 0 and do nothing. A second push would store the head, 0, as
    // the slot's own link, and the list would then hand out slot 0 again and again.
    remove_particle(0);
    EXPECT_EQ(free_head, 0);
    EXPECT_EQ(particles[0].life, 1);
    EXPECT_EQ(create_particle(-1, 20, 20, DUST), 0);
    EXPECT_EQ(create_particle(-1, 21, 20, DUST), 1);
}

TEST_F(ParticlesTest, RecreationInPlaceKeepsTheSlot) {
    ASSERT_EQ(create_particle(-1, 10, 10, DUST), 0);
    particles[0].vx = 3.0f;
    particles[0].life = 9;
    particles[0].carried_type = METL;
    // Passing a slot number instead of -1 reuses that slot, so the free list is not touched and
    // the head stays at 1. The type, temperature, carried type and map entry are all renewed.
    EXPECT_EQ(create_particle(0, 10, 10, NEUT), 0);
    EXPECT_EQ(particles[0].type, NEUT);
    EXPECT_EQ(temperature_of(0), 26.0f);
    EXPECT_EQ(particles[0].carried_type, 0);
    EXPECT_EQ(particle_map[10][10], pmap_value(0, NEUT));
    EXPECT_EQ(free_head, 1);
    // An occupied pixel does not stop an in-place creation.
    ASSERT_EQ(create_particle(-1, 11, 10, WATR), 1);
    EXPECT_EQ(create_particle(0, 11, 10, STNE), 0);
    EXPECT_EQ(particle_map[10][11], pmap_value(0, STNE));
}

TEST_F(ParticlesTest, HeatAndCoolClampAtTheRange) {
    struct Case {
        int tool;
        float before, after;
    };
    // One use moves the temperature by 4 degrees and then clamps it to -273 to 3500. From 3499 the
    // sum would be 3503, so 3500 is stored; from -272 it would be -276, so -273 is stored.
    const Case cases[] = {
        {TOOL_HEAT, 22.0f, 26.0f}, {TOOL_HEAT, 3499.0f, 3500.0f}, {TOOL_HEAT, 3500.0f, 3500.0f},
        {TOOL_COOL, 22.0f, 18.0f}, {TOOL_COOL, -272.0f, -273.0f}, {TOOL_COOL, -273.0f, -273.0f},
    };
    ASSERT_EQ(create_particle(-1, 30, 40, METL), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " from " << c.before);
        temperature_of(0) = c.before;
        // On success these tools return the slot of the particle already on the pixel. No slot is
        // taken, which the head check after the loop confirms.
        EXPECT_EQ(create_particle(-1, 30, 40, c.tool), 0);
        EXPECT_EQ(temperature_of(0), c.after);
    }
    EXPECT_EQ(free_head, 1);
}

TEST_F(ParticlesTest, HeatAndCoolNeedAParticle) {
    particle_map[5][5] = PMAP_WALL;
    for (int tool : {TOOL_HEAT, TOOL_COOL}) {
        EXPECT_EQ(create_particle(-1, 5, 5, tool), -1);
        EXPECT_EQ(create_particle(-1, 6, 9, tool), -1);
    }
    EXPECT_EQ(free_head, 0);
}

TEST_F(ParticlesTest, AirAndVacuumPushTheNearbyCells) {
    // Pixel (610, 381) lies in column 610 / 4 = 152 and row 381 / 4 = 95, the last cell both ways.
    // The neighbours to the right and below do not exist, so one cell is the whole effect. The
    // result is -1 even though the tool worked, because it makes no particle.
    EXPECT_EQ(create_particle(-1, 610, 381, TOOL_AIR), -1);
    EXPECT_FLOAT_EQ(air_pressure[95][152], 0.03f);
    EXPECT_FLOAT_EQ(total_pressure(), 0.03f);

    world_reset();
    create_particle(-1, 10, 10, TOOL_AIR);
    // Away from the edges the tool pushes its own cell and those to the right, below and
    // diagonally below: 4 x 0.03 = 0.12 in total.
    for (int cy : {2, 3})
        for (int cx : {2, 3}) EXPECT_FLOAT_EQ(air_pressure[cy][cx], 0.03f);
    EXPECT_FLOAT_EQ(total_pressure(), 0.12f);

    world_reset();
    create_particle(-1, 1, 382, TOOL_VAC);  // bottom row: the cell and the one to its right
    EXPECT_FLOAT_EQ(air_pressure[95][0], -0.03f);
    EXPECT_FLOAT_EQ(air_pressure[95][1], -0.03f);
    EXPECT_FLOAT_EQ(total_pressure(), -0.06f);
    EXPECT_EQ(free_head, 0);
}

TEST_F(ParticlesTest, SparkToolElectrifiesOnlyConductors) {
    const std::vector<int> conductors = {METL, PSCN, NSCN, NTCT, PTCT, WATR, SLTW,
                                         BMTL, RBDM, LRBD, ETRD, BRMT, NBLE};
    // Walks all element ids, so a new conductor has to be added to the list above before this test
    // passes again. Each element sits in the slot equal to its id and on its own column.
    for (int e = 1; e < ELEMENT_COUNT; ++e) {
        SCOPED_TRACE(elements[e].name);
        const int x = 10 + e, y = 60;
        // The slot is written directly, not through creation, so the free list still starts at 0
        // at the end. Life 7 makes an unwanted change to a non-conductor visible.
        particles[e] = Particle{e, 7, 0, float(x), float(y), 0, 0, 0, 0, 0};
        temperature_of(e) = 22;
        particle_map[y][x] = pmap_value(e, e);
        const bool conducts = std::find(conductors.begin(), conductors.end(), e) != conductors.end();
        const int result = create_particle(-1, x, y, SPRK);
        if (conducts) {
            EXPECT_EQ(result, e);
            EXPECT_EQ(particles[e].type, SPRK);
            EXPECT_EQ(particles[e].life, 4);
            // The conductor's type is kept here so that the spark can turn back into it when its
            // life runs out.
            EXPECT_EQ(particles[e].carried_type, e);
            EXPECT_EQ(particle_map[y][x], pmap_value(e, SPRK));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(particles[e].type, e);
            EXPECT_EQ(particles[e].life, 7);
            EXPECT_EQ(particle_map[y][x], pmap_value(e, e));
        }
    }
    EXPECT_EQ(free_head, 0);
}

TEST_F(ParticlesTest, SparkToolOnEmptySpacePlacesNothing) {
    // Unlike other element ids, SPRK never fills an empty pixel. It needs a conductor to act on.
    EXPECT_EQ(create_particle(-1, 50, 60, SPRK), -1);
    EXPECT_EQ(particle_map[60][50], 0u);
    EXPECT_EQ(free_head, 0);
    EXPECT_EQ(particles[0].type, 0);
}

TEST_F(ParticlesTest, StartLifeByElement) {
    struct Case {
        int element, low, high;
    };
    // Both bounds are inclusive and both must be reached. Fire, for example, draws one of 50
    // values from 120 to 169, so 2000 creations meet the two ends with near certainty.
    const Case cases[] = {
        {ACID, 75, 75}, {FIRE, 120, 169}, {PLSM, 50, 199}, {LAVA, 240, 359}, {NBLE, 0, 0}, {DUST, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(elements[c.element].name);
        world_reset();
        int low = 1 << 30, high = -1;
        for (int k = 0; k < 2000; ++k) {
            // Spreads the 2000 particles over four rows of 500, so that no creation fails on an
            // occupied pixel and slot k goes with draw k.
            const int i = create_particle(-1, 10 + k % 500, 10 + k / 500, c.element);
            ASSERT_EQ(i, k);
            low = std::min(low, particles[i].life);
            high = std::max(high, particles[i].life);
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST_F(ParticlesTest, RandomDrawsComeInOrder) {
    rng_seed(99);
    const int r = rand15();
    // Seeding again replays the same draws inside the creation, so the expected values can be
    // worked out from the numbers read beforehand.
    rng_seed(99);
    create_particle(-1, 20, 20, FIRE);
    EXPECT_EQ(particles[0].life, 120 + r % 50);

    rng_seed(7);
    const int r1 = rand15(), r2 = rand15(), r3 = rand15();
    rng_seed(7);
    create_particle(-1, 21, 20, NEUT);
    // The first draw sets the speed, from 128/127 to 255/127, the second the angle in whole
    // degrees and the third the life. Reordering the draws inside the creation would break these
    // checks.
    const float s = static_cast<float>(128 + r1 % 128) / 127.0f;
    const float a = static_cast<float>(r2 % 360) * 3.14159f / 180.0f;
    EXPECT_EQ(particles[1].life, 480 + r3 % 480);
    EXPECT_FLOAT_EQ(particles[1].vx, std::cos(a) * s);
    EXPECT_FLOAT_EQ(particles[1].vy, std::sin(a) * s);

    // Find a seed whose photon gets a direction, then check which draw feeds which axis.
    uint64_t seed = 1;
    int p1 = 0, p2 = 0;
    for (;; ++seed) {
        rng_seed(seed);
        p1 = rand15() % 3 - 1;
        p2 = rand15() % 3 - 1;
        // Two equal draws would give the same velocity on both axes and hide a swap, so the seed
        // must produce different ones. The first draw feeds vy and the second vx.
        if (p1 != p2 && (p1 | p2) != 0) break;
    }
    rng_seed(seed);
    ASSERT_EQ(create_particle(-1, 22, 20, PHOT), 2);
    EXPECT_EQ(particles[2].vy, 3.0f * p1);
    EXPECT_EQ(particles[2].vx, 3.0f * p2);
    EXPECT_EQ(particles[2].life, 680);
}

TEST_F(ParticlesTest, NeutronSpeedAndDirectionSpread) {
    int quadrants[4] = {};
    for (int k = 0; k < 4000; ++k) {
        const int x = 10 + k % 500, y = 10 + k / 500;
        const int i = create_particle(-1, x, y, NEUT);
        ASSERT_GE(i, 0);
        const Particle& p = particles[i];
        const float speed = std::hypot(p.vx, p.vy);
        // The small margin allows for the rounding in cosine, sine and hypot, which can put a
        // speed just outside the exact range.
        EXPECT_GE(speed, 128.0f / 127.0f - 1e-4f);
        EXPECT_LE(speed, 255.0f / 127.0f + 1e-4f);
        EXPECT_GE(p.life, 480);
        EXPECT_LE(p.life, 959);
        // Adds 1 for a negative vx and 2 for a negative vy, giving an index from 0 to 3. An even
        // spread puts about 1000 of the 4000 in each quadrant, so 800 leaves room for chance.
        ++quadrants[(p.vx >= 0 ? 0 : 1) + (p.vy >= 0 ? 0 : 2)];
    }
    for (int q : quadrants) EXPECT_GT(q, 800);
}

TEST_F(ParticlesTest, PhotonsMoveAlongTheEightDirectionsOrFail) {
    int failures = 0;
    const int trials = 9000;
    for (int k = 0; k < trials; ++k) {
        const int x = 10 + k % 500, y = 10 + k / 500;
        // A failed creation returns -1 and does not tell which slot it used, so the head is noted
        // first.
        const int head = free_head;
        const int i = create_particle(-1, x, y, PHOT);
        if (i < 0) {
            ++failures;
            // The slot was taken and left free (type 0, life 0) for the next rebuild.
            EXPECT_EQ(particles[head].type, 0);
            EXPECT_EQ(particles[head].life, 0);
            EXPECT_EQ(free_head, head + 1);
            EXPECT_EQ(particle_map[y][x], 0u);
            continue;
        }
        const Particle& p = particles[i];
        EXPECT_TRUE(p.vx == -3.0f || p.vx == 0.0f || p.vx == 3.0f);
        EXPECT_TRUE(p.vy == -3.0f || p.vy == 0.0f || p.vy == 3.0f);
        EXPECT_FALSE(p.vx == 0.0f && p.vy == 0.0f);
        EXPECT_EQ(particle_map[y][x], pmap_value(i, PHOT));
    }
    // Both axes draw zero once in nine times, which the creation treats as a failure. About 1000
    // of the 9000 trials should fail, and the bounds accept 500 to 2000.
    EXPECT_GT(failures, trials / 9 / 2);
    EXPECT_LT(failures, trials / 9 * 2);
}

TEST_F(ParticlesTest, OneStickFigure) {
    ASSERT_EQ(create_particle(-1, 100, 120, STKM), 0);
    const Particle& p = particles[0];
    EXPECT_EQ(p.type, STKM);
    EXPECT_EQ(p.life, 100);
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 120.0f);
    EXPECT_FLOAT_EQ(temperature_of(0), 36.6f);
    EXPECT_EQ(particle_map[120][100], 0u);  // the stick-figure update places it
    EXPECT_EQ(stickman_present, 1);
    EXPECT_EQ(stickman[2], 1.0f);
    // Eight x, y pairs measured from the figure at (100, 120). One leg runs through (-1, +6) and
    // (-3, +12), the other mirrors it, and each point is listed twice in a row.
    const float legs[16] = {99, 126, 99, 126, 97, 132, 97, 132, 101, 126, 101, 126, 103, 132, 103, 132};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(stickman[3 + k], legs[k]) << k;

    // A second one takes a slot but adds nothing.
    EXPECT_EQ(create_particle(-1, 300, 200, STKM), 1);
    EXPECT_EQ(particles[1].type, 0);
    EXPECT_EQ(free_head, 2);
    EXPECT_EQ(stickman[3], 99.0f);
    EXPECT_EQ(particle_map[200][300], 0u);
}

TEST_F(ParticlesTest, NearestParticleSkipsItselfAndBusyOnes) {
    ASSERT_EQ(create_particle(-1, 100, 100, ETRD), 0);
    EXPECT_EQ(nearest_particle(0, ETRD), -1);
    ASSERT_EQ(create_particle(-1, 101, 100, ETRD), 1);
    particles[1].life = 3;  // not resting
    ASSERT_EQ(create_particle(-1, 102, 100, METL), 2);
    EXPECT_EQ(nearest_particle(0, ETRD), -1);
    particles[1].life = 0;
    EXPECT_EQ(nearest_particle(0, ETRD), 1);
}

TEST_F(ParticlesTest, NearestParticleUsesTheSumOfDifferences) {
    struct Case {
        const char* name;
        float ax, ay;  // the asking particle
        std::vector<std::pair<float, float>> others;
        int expected;  // index among all particles (asking one is 0)
    };
    // The measure is the size of dx + dy with signs kept, so (150, 50) seen from (100, 100) counts
    // as 50 - 50 = 0 and beats a neighbour one pixel away. In the last case the asker's 10.9 is
    // cut to 10 while the others keep their fractions, giving 1.5 against 0.1.
    const std::vector<Case> cases = {
        {"opposite differences cancel", 100, 100, {{101, 100}, {150, 50}}, 2},
        {"ties keep the lowest index", 100, 100, {{103, 100}, {97, 100}, {100, 103}}, 1},
        {"721 is within the bound", 0, 0, {{400, 321}}, 1},
        {"722 is not", 0, 0, {{400, 322}}, -1},
        {"far corner is out of reach", 0, 0, {{611, 383}}, -1},
        {"own position is truncated", 10.9f, 10.9f, {{11.5f, 10}, {9.9f, 10}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_reset();
        particles[0] = Particle{ETRD, 0, 0, c.ax, c.ay, 0, 0, 0, 0, 0};
        int i = 1;
        // Nothing is entered in the map, so the search has to work from the particle slots alone.
        for (auto [x, y] : c.others) particles[i++] = Particle{ETRD, 0, 0, x, y, 0, 0, 0, 0, 0};
        EXPECT_EQ(nearest_particle(0, ETRD), c.expected);
    }
}

TEST_F(ParticlesTest, NearestParticleIgnoresBrokenPositions) {
    particles[0] = Particle{ETRD, 0, 0, 10, 10, 0, 0, 0, 0, 0};
    // 1e30 is far past the distance bound and does not fit in an int. A NaN distance fails every
    // ordered comparison, so the search must not be written in a way that accepts it by default.
    particles[1] = Particle{ETRD, 0, 0, 1e30f, 10, 0, 0, 0, 0, 0};
    particles[2] = Particle{ETRD, 0, 0, NAN, 10, 0, 0, 0, 0, 0};
    EXPECT_EQ(nearest_particle(0, ETRD), -1);
}

// Follows the links kept in the life field until -1. The step count ends the walk even if the list
// has been damaged into a loop.
bool on_free_list(int slot) {
    for (int i = free_head, n = 0; i != -1 && n < MAX_PARTICLES; i = particles[i].life, ++n)
        if (i == slot) return true;
    return false;
}

TEST_F(ParticlesTest, SlotsLeftFreeByCreationReturnAtTheRebuild) {
    int failed = -1;
    // About one photon in nine fails, so a hundred tries are ample to find one.
    for (int k = 0; k < 100 && failed < 0; ++k) {
        const int head = free_head;
        if (create_particle(-1, 10 + k, 10, PHOT) < 0) failed = head;
    }
    ASSERT_GE(failed, 0);
    ASSERT_GE(create_particle(-1, 200, 100, STKM), 0);
    ASSERT_EQ(stickman_present, 1);
    const int second_figure = create_particle(-1, 210, 100, STKM);
    EXPECT_FALSE(on_free_list(failed));
    EXPECT_FALSE(on_free_list(second_figure));
    // The rebuild makes the slots with type 0 available again. Until then these two are neither in
    // use nor on the list.
    rebuild_particle_map();
    EXPECT_TRUE(on_free_list(failed));
    EXPECT_TRUE(on_free_list(second_figure));
}

}  // namespace
