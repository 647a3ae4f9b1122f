// The neighbour pass of burning particles: ignition, and the compatibility-mode
// melting, thawing and quenching.
#include "sim/burning.h"

#include "tests/scene.h"

namespace {

using BurningTest = SceneTest;

// The enclosed flame, with open false, still lights GUN, unlike the wood in the next test:
// explosives do not depend on that flag.
TEST_F(BurningTest, FlameIgnitesExplosivesEvenWhenEnclosed) {
    int fire = place(FIRE, 41, 41);
    int gun = place(GUN, 43, 41);  // two pixels right, same cell column 10
    // The draw is out of 1000 and pressure counts ten times, so 50 x 10 + 600 = 1100 cannot fail.
    air_pressure[10][10] = 50.0f;  // 500 + flammability 600: the draw always passes
    StepContext c = context_for(fire);
    c.open = false;
    neighbour_pass(c);
    EXPECT_EQ(particles[gun].type, FIRE);
    EXPECT_FLOAT_EQ(temperature_of(gun), 422.0f + 300.0f);
    EXPECT_GE(particles[gun].life, 180);
    EXPECT_LT(particles[gun].life, 260);
    // Lighting an explosive adds 0.25 to the pressure of its cell.
    EXPECT_FLOAT_EQ(air_pressure[10][10], 50.25f);  // GUN is explosive
}

TEST_F(BurningTest, FlammableNeighbourIgnitesOnlyWhenOpen) {
    int fire = place(FIRE, 41, 41);
    int wood = place(WOOD, 42, 42);
    // Pressure 200 alone contributes 2000 to a draw out of 1000, so chance plays no part: when the
    // wood survives 200 passes, only the closed flag can be the reason.
    air_pressure[10][10] = 200.0f;
    StepContext c = context_for(fire);
    c.open = false;
    for (int n = 0; n < 200; ++n) neighbour_pass(c);
    EXPECT_EQ(particles[wood].type, WOOD);
    c.open = true;
    neighbour_pass(c);
    EXPECT_EQ(particles[wood].type, FIRE);
    EXPECT_FLOAT_EQ(air_pressure[10][10], 200.0f);  // wood is not explosive
}

TEST_F(BurningTest, IgnitionChanceGrowsWithFlammability) {
    int fire = place(FIRE, 100, 100);
    int dust = place(DUST, 101, 100);  // flammability 10: 1 in 100 at pressure 0
    StepContext c = context_for(fire);
    c.open = true;
    int lit = 0;
    for (int n = 0; n < 20000; ++n) {
        // Ignition turns the dust into FIRE, so its type is put back before each draw.
        particles[dust].type = DUST;
        neighbour_pass(c);
        if (particles[dust].type == FIRE) ++lit;
    }
    // With 20000 draws at 1 in 100 the standard deviation is about 14, so these limits lie some
    // four deviations either side of 200.
    EXPECT_GT(lit, 140);  // 200 expected
    EXPECT_LT(lit, 260);
}

TEST_F(BurningTest, SparkNeverIgnitesRubidiumOrInsulation) {
    int spark = place(SPRK, 41, 41);
    int rb = place(RBDM, 42, 41);
    particles[rb].life = 4;  // resting, so the spark passes no current into it either
    int insl = place(INSL, 40, 41);
    // The control: GUN shares the cell and its pressure with the other two, so its ignition shows
    // that the pass ran and that the draws would have succeeded.
    int gun = place(GUN, 41, 42);
    air_pressure[10][10] = 200.0f;
    StepContext c = context_for(spark);
    c.open = true;
    neighbour_pass(c);
    EXPECT_EQ(particles[rb].type, RBDM);
    EXPECT_EQ(particles[insl].type, INSL);
    EXPECT_EQ(particles[gun].type, FIRE);
}

// The stone keeps its type throughout; setting fission on the same context is enough to make it
// burn its neighbours.
TEST_F(BurningTest, OnlyBurningParticlesRunThePass) {
    air_pressure[25][25] = 200.0f;
    int gun = place(GUN, 101, 100);
    int stone = place(STNE, 100, 100);
    StepContext c = context_for(stone);
    c.open = true;
    neighbour_pass(c);
    EXPECT_EQ(particles[gun].type, GUN);
    c.fission = true;  // a neutron that split plutonium burns like a flame
    neighbour_pass(c);
    EXPECT_EQ(particles[gun].type, FIRE);
}

// Both explosives are two pixels from a flame, the distance at which GUN ignites in the first
// test, and the pressure makes every draw pass. Only their places protect them: one is in row 0,
// the other in cell (10, 10), which holds a fan wall, while its flame at y = 39 stands outside in
// cell row 9.
TEST_F(BurningTest, RowZeroAndWallsHideNeighbours) {
    int fire = place(FIRE, 10, 2);
    int top = place(GUN, 10, 0);
    int walled = place(GUN, 41, 41);
    int fire2 = place(FIRE, 41, 39);
    wall_map[10][10] = WALL_FAN;
    air_pressure[0][2] = 200.0f;
    air_pressure[10][10] = 200.0f;
    for (int n = 0; n < 100; ++n) {
        StepContext c = context_for(fire);
        c.open = true;
        neighbour_pass(c);
        StepContext d = context_for(fire2);
        d.open = true;
        neighbour_pass(d);
    }
    EXPECT_EQ(particles[top].type, GUN);
    EXPECT_EQ(particles[walled].type, GUN);
}

TEST_F(BurningTest, CompatFireAndWaterRemoveEachOther) {
    compat_mode = 1;
    int fire = place(FIRE, 100, 100);
    int water = place(WATR, 102, 101);
    // The context must be built before x is changed, so that it describes the particle at its
    // start pixel (100, 100).
    StepContext c = context_for(fire);
    particles[fire].x = 100.8f;  // advanced; the removal clears the start pixel
    neighbour_pass(c);
    // The burning particle itself is gone, and the flag is how the pass tells its caller.
    EXPECT_TRUE(c.removed);
    EXPECT_EQ(particles[fire].type, 0);
    EXPECT_EQ(particles[water].type, 0);
    EXPECT_EQ(particle_map[100][100], 0u);
    EXPECT_EQ(particle_map[101][102], 0u);
}

// The same layout as the test before, with compat_mode left unset.
TEST_F(BurningTest, WithoutCompatFireLeavesWaterAlone) {
    int fire = place(FIRE, 100, 100);
    int water = place(WATR, 102, 101);
    StepContext c = context_for(fire);
    neighbour_pass(c);
    EXPECT_FALSE(c.removed);
    EXPECT_EQ(particles[water].type, WATR);
}

TEST_F(BurningTest, CompatLavaThawsIceAndTurnsToStone) {
    compat_mode = 1;
    int lava = place(LAVA, 100, 100);
    // A life above 0 matters: lava at 0 solidifies by itself, which would hide the effect of the
    // ice.
    particles[lava].life = 100;
    int ice = place(ICE, 99, 100);
    int snow = place(SNOW, 101, 100);  // later in scan order: the pass has ended
    StepContext c = context_for(lava);
    neighbour_pass(c);
    EXPECT_EQ(particles[ice].type, WATR);
    EXPECT_EQ(particles[snow].type, SNOW);
    EXPECT_EQ(particles[lava].type, STNE);
    EXPECT_EQ(particles[lava].life, 0);
    // The context keeps its own copy of the type, which has to follow the change in the particle.
    EXPECT_EQ(c.t, STNE);
}

TEST_F(BurningTest, CompatLavaQuenchedByWaterSolidifies) {
    compat_mode = 1;
    int lava = place(LAVA, 100, 100);
    particles[lava].life = 100;
    // The carried type decides what the lava solidifies into: METL here, where the test before
    // ended in STNE. It is cleared afterwards, and the water is used up rather than converted.
    particles[lava].carried_type = METL;
    int water = place(DSTW, 100, 101);
    StepContext c = context_for(lava);
    neighbour_pass(c);
    EXPECT_EQ(particles[water].type, 0);
    EXPECT_EQ(particles[lava].type, METL);
    EXPECT_EQ(particles[lava].carried_type, 0);
    EXPECT_EQ(particles[lava].life, 0);
}

TEST_F(BurningTest, CompatMelting) {
    struct Case {
        int burner;
        int burner_life;
        int neighbour;
        int expect_neighbour;
        int expect_carried;
        int expect_burner;
    };
    // A melted neighbour becomes LAVA and remembers in carried_type what it will set as, which
    // need not be what it was: BRMT is carried as BMTL and SAND as GLAS. In the last row the lava
    // has no life left, so it turns to STNE and its neighbour stays solid.
    const Case cases[] = {
        {FIRE, 50, STNE, LAVA, STNE, FIRE},                                      // flames melt stone
        {FIRE, 50, METL, METL, 0, FIRE},                                         // but not metals or salt
        {PLSM, 50, SALT, SALT, 0, PLSM},    {LAVA, 50, METL, LAVA, METL, LAVA},  // lava melts metal
        {LAVA, 50, BRMT, LAVA, BMTL, LAVA}, {LAVA, 50, SAND, LAVA, GLAS, LAVA},
        {LAVA, 0, STNE, STNE, 0, STNE},  // spent lava solidifies itself instead
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.burner << " beside " << k.neighbour);
        // The cases share one test body, so each needs a fresh world; compat_mode is set again
        // after every reset.
        world_reset();
        compat_mode = 1;
        int b = place(k.burner, 41, 41);
        particles[b].life = k.burner_life;
        int n = place(k.neighbour, 42, 41);
        air_pressure[10][10] = 1000.0f;  // lpv 1000: every melting draw passes
        StepContext c = context_for(b);
        neighbour_pass(c);
        EXPECT_EQ(particles[n].type, k.expect_neighbour);
        EXPECT_EQ(particles[n].carried_type, k.expect_carried);
        EXPECT_EQ(particles[b].type, k.expect_burner);
        if (k.expect_neighbour == LAVA) {
            // New lava gets a life from 240 to 359, the upper limit being exclusive.
            EXPECT_GE(particles[n].life, 240);
            EXPECT_LT(particles[n].life, 360);
        }
    }
}

}  // namespace
