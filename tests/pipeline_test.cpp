// The generic steps of the per-particle pass: life countdown and the end of a spark,
// removals, air coupling, velocity, the neighbourhood flags, the pressure-driven
// changes, and the pass itself (pause, slot range, drawing).
#include <cmath>

#include "sim/pipeline_steps.h"
#include "tests/scene.h"

namespace {

using PipelineTest = SceneTest;

// The carried type is the input. The other three fields are what the particle must have once its
// spark has ended.
struct SparkEndCase {
    int carried;
    int type;
    float temperature;
    int life;
};

TEST_F(PipelineTest, SparkEndsAsItsConductorWithRestTime) {
    // Some conductors keep the spark's 50 degrees and others drop to 22. A spark that carries
    // nothing becomes metal, but at 22, unlike one that carries metal.
    const SparkEndCase cases[] = {
        {METL, METL, 50.0f, 4}, {PSCN, PSCN, 22.0f, 4}, {WATR, WATR, 22.0f, 64}, {SLTW, SLTW, 22.0f, 54},
        {BTRY, BTRY, 50.0f, 4}, {NBLE, NBLE, 50.0f, 4}, {0, METL, 22.0f, 4},
    };
    for (const SparkEndCase& k : cases) {
        SCOPED_TRACE(k.carried);
        world_reset();
        int i = place(SPRK, 100, 100);
        // One countdown call takes life from 1 to 0, which is the moment the spark ends.
        particles[i].life = 1;
        particles[i].carried_type = k.carried;
        temperature_of(i) = 50.0f;
        StepContext c = context_for(i);
        life_countdown(c);
        EXPECT_FALSE(c.removed);
        EXPECT_EQ(particles[i].type, k.type);
        // The context holds its own copy of the type for the later steps, so the change has to
        // reach both places.
        EXPECT_EQ(c.t, k.type);
        EXPECT_EQ(particles[i].life, k.life);
        EXPECT_FLOAT_EQ(temperature_of(i), k.temperature);
    }
}

TEST_F(PipelineTest, SparkEndingOnMetalKeepsItsHeatThroughTheWholeStep) {
    int i = place(SPRK, 100, 100);
    particles[i].life = 1;
    particles[i].carried_type = METL;
    temperature_of(i) = 50.0f;
    // Runs the complete step, so it also shows that nothing after the countdown cools the metal or
    // shortens the rest time it has just been given.
    step_one(i);
    EXPECT_EQ(particles[i].type, METL);
    EXPECT_EQ(particles[i].life, 4);
    EXPECT_FLOAT_EQ(temperature_of(i), 50.0f);
}

TEST_F(PipelineTest, SparkWithLifeLeftStaysASpark) {
    int i = place(SPRK, 100, 100);
    particles[i].life = 2;
    particles[i].carried_type = METL;
    StepContext c = context_for(i);
    life_countdown(c);
    EXPECT_EQ(particles[i].type, SPRK);
    EXPECT_EQ(particles[i].life, 1);
}

TEST_F(PipelineTest, LiquidCrystalHoldsTenAndCountsDownBelow) {
    int on = place(LCRY, 100, 100);
    particles[on].life = 10;
    int fading = place(LCRY, 200, 100);
    particles[fading].life = 5;
    // Eight calls are more than the five needed to take 5 down to 0, so the last three show that
    // the life does not go below zero and that the crystal is not removed.
    for (int n = 0; n < 8; ++n) {
        StepContext a = context_for(on);
        life_countdown(a);
        StepContext b = context_for(fading);
        life_countdown(b);
    }
    EXPECT_EQ(particles[on].life, 10);
    EXPECT_EQ(particles[fading].life, 0);
    EXPECT_EQ(particles[fading].type, LCRY);
}

TEST_F(PipelineTest, LifeCountdownRemovesOrKeeps) {
    struct Case {
        int type;
        int life;
        int expect_life;
        bool removed;
    };
    // For a removed particle the expected life is not compared, since the removal path checks the
    // type and the map instead.
    const Case cases[] = {
        {SMKE, 1, 0, true},       // a timed particle runs out
        {SMKE, 5, 4, false},      // still counting
        {METL, 1, 0, false},      // a conductor's rest time ends without removal
        {LAVA, 1, 0, false},      // lava's life is its heat
        {ACID, 1, 1, false},      // acid strength is not counted down
        {WOOD, 7, 7, false},      //
        {STKM, 100, 100, false},  // health
        {DUST, 0, 0, false},      // no life, no countdown
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // All cases use the same pixel, which must be empty again before the next placement.
        world_reset();
        int i = place(k.type, 100, 100);
        particles[i].life = k.life;
        StepContext c = context_for(i);
        life_countdown(c);
        EXPECT_EQ(c.removed, k.removed);
        if (k.removed) {
            EXPECT_EQ(particles[i].type, 0);
            EXPECT_EQ(particle_map[100][100], 0u);
        } else {
            EXPECT_EQ(particles[i].type, k.type);
            EXPECT_EQ(particles[i].life, k.expect_life);
        }
    }
}

TEST_F(PipelineTest, SparkCarryingSparkIsRemoved) {
    int i = place(SPRK, 100, 100);
    // Such a spark has no conductor to turn back into, so it is taken out whatever life it has
    // left.
    particles[i].carried_type = SPRK;
    StepContext c = context_for(i);
    remove_spark_on_spark(c);
    EXPECT_TRUE(c.removed);
    EXPECT_EQ(particles[i].type, 0);
}

TEST_F(PipelineTest, WallsRemoveWhatTheyDoNotAdmit) {
    struct Case {
        uint8_t wall;
        uint8_t charge;
        int type;
        bool removed;
    };
    // The charge matters for the electronic wall, which removes dust at 0 and admits it at 5. The
    // detector wall admits dust but not metal or a spark, and the stick figure passes both the
    // liquid and the solid wall.
    const Case cases[] = {
        {WALL_LIQUID, 0, DUST, true},    {WALL_LIQUID, 0, WATR, false},    {WALL_LIQUID, 0, STKM, false},
        {WALL_SOLID, 0, STKM, false},    {WALL_SOLID, 0, WATR, true},      {WALL_CONDUCTIVE, 0, METL, true},
        {WALL_AIR, 0, GAS, true},        {WALL_ABSORB, 0, DUST, true},     {WALL_GRANULAR, 0, DUST, false},
        {WALL_GRANULAR, 0, WATR, true},  {WALL_DETECTOR, 0, METL, true},   {WALL_DETECTOR, 0, SPRK, true},
        {WALL_DETECTOR, 0, DUST, false}, {WALL_ELECTRONIC, 0, DUST, true}, {WALL_ELECTRONIC, 5, DUST, false},
        {WALL_FAN, 0, DUST, false},      {WALL_STREAM, 0, DUST, false},    {WALL_EHOLE, 0, DUST, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << int(k.wall) << " type " << k.type);
        world_reset();
        int i = place(k.type, 101, 101);
        // Walls use the same 4-pixel cells as the air, so pixel 101 falls in cell 101 / 4 = 25 in
        // both directions.
        wall_map[25][25] = k.wall;
        wall_charge[25][25] = k.charge;
        // The context is built by hand with just the slot, type and start position. Working out
        // the pixel and cell is part of the step under test, and the checks below expect them
        // filled in even when the particle is removed.
        StepContext c{};
        c.i = i;
        c.t = k.type;
        c.start_x = particles[i].x;
        c.start_y = particles[i].y;
        remove_in_forbidden_place(c);
        EXPECT_EQ(c.removed, k.removed);
        EXPECT_EQ(particles[i].type == 0, k.removed);
        EXPECT_EQ(c.x, 101);
        EXPECT_EQ(c.cy, 25);
    }
}

TEST_F(PipelineTest, ParticleOutsideTheWorldIsRemoved) {
    int i = place(DUST, 100, 100);
    particles[i].x = -1.6f;  // pixel -1
    StepContext c{};
    c.i = i;
    c.t = DUST;
    c.start_x = particles[i].x;
    c.start_y = particles[i].y;
    // The position has no wall or map cell to look up, so the removal has to be decided before any
    // array is indexed.
    remove_in_forbidden_place(c);
    EXPECT_TRUE(c.removed);
}

TEST_F(PipelineTest, GasPullsPressureTowardThreeAndAHalf) {
    int i = place(GAS, 41, 41);  // cell (10, 10)
    air_pressure[10][10] = 5.0f;
    air_pressure[10][11] = 5.0f;
    StepContext c = context_for(i);
    air_coupling(c);
    // With 3.5 as the target, a neighbour moves 0.001 of the difference in either direction: 0
    // rises to 0.0035 and 5 falls to 4.9985. The gas's own cell is raised when it is low but not
    // lowered when it is high.
    EXPECT_FLOAT_EQ(air_pressure[10][10], 5.0f);                           // own cell: only below 3.5
    EXPECT_FLOAT_EQ(air_pressure[11][10], 0.001f * 3.5f);                  // below: from 0 upward
    EXPECT_FLOAT_EQ(air_pressure[10][11], 5.0f + 0.001f * (3.5f - 5.0f));  // right: pulled down
    EXPECT_FLOAT_EQ(air_pressure[11][11], 0.001f * 3.5f);                  // below-right
}

TEST_F(PipelineTest, OtherElementsAddTheirPressureDrive) {
    int i = place(WHOL, 41, 41);
    air_pressure[10][10] = 5.0f;
    StepContext c = context_for(i);
    air_coupling(c);
    // The drive of 0.01 is a plain addition with no target value, so a cell already at 5 still
    // rises.
    EXPECT_FLOAT_EQ(air_pressure[10][10], 5.01f);
    EXPECT_FLOAT_EQ(air_pressure[10][11], 0.01f);
    EXPECT_FLOAT_EQ(air_pressure[11][10], 0.01f);
    EXPECT_FLOAT_EQ(air_pressure[11][11], 0.01f);
}

TEST_F(PipelineTest, PressureSourceSkipsCellsPastTheEdge) {
    // 609 / 4 = 152 and 381 / 4 = 95, so the three other cells of the block lie outside the grid.
    // The zero checks show that their share is not put into the cells to the left or above
    // instead.
    int i = place(WHOL, 609, 381);  // last cell in both directions
    StepContext c = context_for(i);
    air_coupling(c);
    EXPECT_FLOAT_EQ(air_pressure[95][152], 0.01f);
    EXPECT_FLOAT_EQ(air_pressure[94][152], 0.0f);
    EXPECT_FLOAT_EQ(air_pressure[95][151], 0.0f);
}

TEST_F(PipelineTest, AirVelocityIsKeptAndPushed) {
    int i = place(DUST, 41, 41);
    particles[i].vx = 1.0f;
    particles[i].vy = -2.0f;
    air_vx[10][10] = 1.0f;
    air_vy[10][10] = 1.0f;
    StepContext c = context_for(i);
    air_coupling(c);
    // The cell keeps 0.96 of its air velocity and gains 0.02 of the particle's. Vertically that is
    // 0.96 - 0.04 = 0.92, as the particle moves up at 2.
    EXPECT_FLOAT_EQ(air_vx[10][10], 0.96f + 0.02f);
    EXPECT_FLOAT_EQ(air_vy[10][10], 0.96f - 0.04f);
}

TEST_F(PipelineTest, NitroglycerinIgnitesAbovePressureTwoAndAHalf) {
    int calm = place(NITR, 41, 41);
    // The limit itself does not ignite, as the comparison is strict. The unchanged pressure also
    // shows that calm nitroglycerin adds none of its own.
    air_pressure[10][10] = 2.5f;
    StepContext c = context_for(calm);
    air_coupling(c);
    EXPECT_EQ(particles[calm].type, NITR);
    EXPECT_FLOAT_EQ(air_pressure[10][10], 2.5f);

    int hot = place(NITR, 81, 81);
    air_pressure[20][20] = 2.51f;
    StepContext d = context_for(hot);
    air_coupling(d);
    EXPECT_EQ(particles[hot].type, FIRE);
    EXPECT_EQ(d.t, FIRE);
    EXPECT_FLOAT_EQ(temperature_of(hot), 422.0f);
    EXPECT_GE(particles[hot].life, 180);
    EXPECT_LT(particles[hot].life, 260);
    // Ignition adds 0.25 to the cell, 2.51 + 0.25 = 2.76, which can help to set off other
    // nitroglycerin there.
    EXPECT_FLOAT_EQ(air_pressure[20][20], 2.76f);
}

TEST_F(PipelineTest, GooIsReleasedOnlyAbovePressureOne) {
    int i = place(GOO, 41, 41);
    air_vx[10][10] = 5.0f;
    air_vy[10][10] = -3.0f;
    // Exactly 1 is not enough. While held, the goo ignores the moving air and keeps a velocity of
    // zero.
    air_pressure[10][10] = 1.0f;
    StepContext c = context_for(i);
    velocity_update(c);
    EXPECT_EQ(particles[i].life, 0);
    EXPECT_FLOAT_EQ(particles[i].vx, 0.0f);
    EXPECT_FLOAT_EQ(particles[i].vy, 0.0f);

    air_pressure[10][10] = 1.01f;
    velocity_update(c);
    // A life above zero is what marks the goo as released. The same call already applies the air:
    // 0.1 x 5 = 0.5 and 0.1 x -3 = -0.3.
    EXPECT_GE(particles[i].life, 300);
    EXPECT_LT(particles[i].life, 380);
    EXPECT_FLOAT_EQ(particles[i].vx, 0.5f);
    EXPECT_FLOAT_EQ(particles[i].vy, -0.3f);

    // Released goo follows the air like other particles.
    velocity_update(c);
    // Released goo keeps half of its velocity and adds a tenth of the air's: 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(particles[i].vx, 0.5f * 0.5f + 0.1f * 5.0f);
}

TEST_F(PipelineTest, VelocityKeepsFollowsAirAndFalls) {
    int i = place(SAND, 41, 41);
    particles[i].vx = 2.0f;
    particles[i].vy = 1.0f;
    air_vx[10][10] = 1.0f;
    StepContext c = context_for(i);
    velocity_update(c);
    // Sand keeps 0.95 of its velocity, takes 0.4 of the air's and gains 0.3 downward, so vx
    // becomes 1.9 + 0.4 = 2.3 and vy 0.95 + 0.3 = 1.25.
    EXPECT_FLOAT_EQ(particles[i].vx, 2.0f * 0.95f + 0.4f);
    EXPECT_FLOAT_EQ(particles[i].vy, 0.95f + 0.3f);
}

TEST_F(PipelineTest, JitterIsUniformWithinItsAmplitude) {
    int i = place(GAS, 41, 41);
    StepContext c = context_for(i);
    float lo = 0, hi = 0;
    double sum = 0;
    for (int n = 0; n < 4000; ++n) {
        // Cleared each time, so that the velocity read afterwards is the jitter of a single call
        // and not a running sum.
        particles[i].vx = particles[i].vy = 0;
        velocity_update(c);
        lo = std::min(lo, particles[i].vx);
        hi = std::max(hi, particles[i].vx);
        sum += particles[i].vx;
    }
    EXPECT_GE(lo, -0.75f);
    EXPECT_LE(hi, 0.75f);
    // The extremes must also come close to the ends, otherwise a jitter with too small an
    // amplitude would pass. With 4000 draws the mean has a spread of about 0.007, well inside the
    // 0.03 allowed.
    EXPECT_LT(lo, -0.7f);
    EXPECT_GT(hi, 0.7f);
    EXPECT_NEAR(sum / 4000, 0.0, 0.03);
}

TEST_F(PipelineTest, MixedAndOpenFromTheThreeByThreeBlock) {
    // Water surrounded by water on every side: neither mixed nor open.
    for (int x = 99; x <= 101; ++x)
        for (int y = 99; y <= 101; ++y) place(WATR, x, y);
    // The centre is neither the first nor the last particle placed, so its slot is looked up
    // through the map.
    StepContext c = context_for(pmap_index(particle_map[100][100]));
    mixed_and_open(c);
    EXPECT_FALSE(c.mixed);
    EXPECT_FALSE(c.open);

    // Another element beside it: mixed, not open.
    particle_map[101][101] = 0;
    place(OIL, 101, 101);
    mixed_and_open(c);
    EXPECT_TRUE(c.mixed);
    EXPECT_FALSE(c.open);

    // A gap: both.
    particle_map[99][99] = 0;
    mixed_and_open(c);
    EXPECT_TRUE(c.mixed);
    EXPECT_TRUE(c.open);

    // A gap inside a wall cell does not count.
    particle_map[101][101] = pmap_value(0, WATR);
    // Pixel 99 is in cell 99 / 4 = 24. The same context is used throughout, so this last call also
    // shows that both flags are worked out afresh and can go back to false.
    wall_map[24][24] = WALL_FAN;  // covers (99, 99)
    mixed_and_open(c);
    EXPECT_FALSE(c.mixed);
    EXPECT_FALSE(c.open);
}

TEST_F(PipelineTest, RowZeroIsNotPartOfTheBlock) {
    int i = place(WATR, 10, 1);
    for (int x = 9; x <= 11; ++x) {
        // Fills rows 1 and 2 around the centre, leaving row 0 as the only gap. Were that row
        // examined, the open flag would be set.
        if (x != 10) place(WATR, x, 1);
        place(WATR, x, 2);
    }
    StepContext c = context_for(i);
    mixed_and_open(c);  // row 0 above is empty but not looked at
    EXPECT_FALSE(c.open);
}

struct PressureCase {
    int type;
    float pressure;
    int compat;
    int expect_type;
};

TEST_F(PipelineTest, PressureDrivenChanges) {
    // The limits are strict, so each is tried at or just below its value and just past it. The
    // vapour, gas and oil changes also need the compatibility mode, and oil reacts to negative
    // pressure.
    const PressureCase cases[] = {
        {BMTL, 2.5f, 0, BMTL},  {BMTL, 2.51f, 0, BRMT}, {ICE, 0.8f, 0, ICE},    {ICE, 0.81f, 0, SNOW},
        {WTRV, 4.01f, 0, WTRV}, {WTRV, 4.0f, 1, WTRV},  {WTRV, 4.01f, 1, DSTW}, {GAS, 4.01f, 1, OIL},
        {GAS, 4.01f, 0, GAS},   {OIL, -4.01f, 1, GAS},  {OIL, -4.0f, 1, OIL},   {OIL, -4.01f, 0, OIL},
    };
    for (const PressureCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " at " << k.pressure << " compat " << k.compat);
        world_reset();
        // The mode is set for every case, so none depends on what the one before it left behind.
        compat_mode = k.compat;
        int i = place(k.type, 41, 41);
        air_pressure[10][10] = k.pressure;
        StepContext c = context_for(i);
        pressure_changes(c);
        EXPECT_EQ(particles[i].type, k.expect_type);
        EXPECT_EQ(c.t, k.expect_type);
    }
}

TEST_F(PipelineTest, GlassBreaksOnASuddenPressureChange) {
    // Placed before the pressure is set, because new glass records the pressure of its cell. It
    // therefore starts from 0.
    int i = place(GLAS, 41, 41);
    air_pressure[10][10] = 0.05f;
    StepContext c = context_for(i);
    pressure_changes(c);
    EXPECT_EQ(particles[i].type, GLAS);
    // Each call first moves the newer reading into the older field and then reads the cell. The
    // first call compares 0 with 0.05, which is too small a change to break the glass.
    EXPECT_FLOAT_EQ(particles[i].old_pressure, 0.0f);
    EXPECT_FLOAT_EQ(particles[i].new_pressure, 0.05f);

    air_pressure[10][10] = 0.2f;  // a jump of 0.15 since the last step
    pressure_changes(c);
    EXPECT_EQ(particles[i].type, BGLA);
    EXPECT_EQ(c.t, GLAS);  // it acts as glass for the rest of its step
}

TEST_F(PipelineTest, PlutoniumDecaysUnderPressureOnly) {
    int i = place(PLUT, 41, 41);
    air_pressure[10][10] = 0.19f;
    for (int n = 0; n < 20000; ++n) {
        StepContext c = context_for(i);
        pressure_changes(c);
        ASSERT_EQ(c.t, PLUT);
    }

    // At pressure 100 the chance per step is 1/100 x 500/1000.
    air_pressure[10][10] = 100.0f;
    int decays = 0;
    for (int n = 0; n < 20000; ++n) {
        // A decay in the previous round has turned the slot into a neutron, so it is made
        // plutonium again before the context is taken from it.
        particles[i].type = PLUT;
        StepContext c = context_for(i);
        pressure_changes(c);
        if (c.t == NEUT) ++decays;
    }
    // A chance of 0.005 over 20000 steps gives about 100 decays. The bounds lie roughly four
    // standard deviations to either side.
    EXPECT_GT(decays, 60);
    EXPECT_LT(decays, 140);
}

TEST_F(PipelineTest, PlutoniumDecayRecreatesTheParticleAsNeutron) {
    int i = place(PLUT, 41, 41);
    particles[i].life = 7;
    // The fraction shows that the decay goes through a full creation on the whole pixel: x ends at
    // 41 and not at 41.3. The slot number stays the same.
    particles[i].x = 41.3f;
    air_pressure[10][10] = 250.0f;
    for (int n = 0; n < 5000 && particles[i].type == PLUT; ++n) {
        StepContext c = context_for(i);
        pressure_changes(c);
    }
    ASSERT_EQ(particles[i].type, NEUT);
    EXPECT_GE(particles[i].life, 480);  // a new neutron's life
    EXPECT_FLOAT_EQ(particles[i].x, 41.0f);
    EXPECT_FLOAT_EQ(temperature_of(i), 26.0f);
    EXPECT_EQ(particle_map[41][41], pmap_value(i, NEUT));
}

TEST_F(PipelineTest, PausedParticlesAreOnlyDrawn) {
    int i = place(SMKE, 100, 100);
    // A single countdown would remove this smoke and a single move would shift it, so either step
    // running during the pause would be noticed.
    particles[i].life = 1;
    particles[i].vy = 3.0f;
    paused = 1;
    display_mode = 0;
    step_one(i);
    EXPECT_EQ(particles[i].type, SMKE);
    EXPECT_EQ(particles[i].life, 1);
    EXPECT_FLOAT_EQ(particles[i].y, 100.0f);
    EXPECT_EQ(pixel(100, 100), 0x0B0B0Bu);  // the centre of smoke's diamond on black
}

TEST_F(PipelineTest, BorderRemovalRunsWhilePaused) {
    paused = 1;
    // The margin is four pixels wide. Column 3 and row 380 are inside it, while column 4 and row
    // 379 are the nearest that survive.
    int left = place(DUST, 3, 100);
    int bottom = place(DUST, 100, 380);
    int inside = place(DUST, 4, 379);
    step_particles(fb.data(), 0, 1, paint_particle);
    EXPECT_EQ(particles[left].type, 0);
    EXPECT_EQ(particles[bottom].type, 0);
    EXPECT_EQ(particles[inside].type, DUST);
    EXPECT_EQ(pixel(3, 100), 0u);
    EXPECT_EQ(pixel(4, 379), elements[DUST].colour);
}

TEST_F(PipelineTest, VanishedParticleIsNotDrawn) {
    int i = place(LN2, 100, 100);
    temperature_of(i) = -195.8f;
    for (int n = 0; n < 200 && particles[i].type != 0; ++n) {
        // Wiped before each step, so that a pixel drawn while the particle still existed cannot be
        // mistaken for one drawn in the step that removed it.
        std::fill(fb.begin(), fb.end(), 0u);
        step_one(i);
    }
    ASSERT_EQ(particles[i].type, 0);
    // The particle may have moved, so the pixel is taken from the coordinates that remain in the
    // slot after its removal.
    EXPECT_EQ(pixel(to_pixel(particles[i].x), to_pixel(particles[i].y)), 0u);
}

TEST_F(PipelineTest, PassVisitsTheGivenSlotsOnly) {
    int a = place(SMKE, 100, 100);
    int b = place(SMKE, 110, 100);
    particles[a].life = 50;
    particles[b].life = 50;
    // The second argument is the first slot and the third the stride. A stride of MAX_PARTICLES
    // passes the end after one visit, so only b is stepped, while start 0 with stride 1 covers all
    // slots. With null pointers nothing is drawn.
    step_particles(nullptr, b, MAX_PARTICLES, nullptr);
    EXPECT_EQ(particles[a].life, 50);
    EXPECT_EQ(particles[b].life, 49);
    step_particles(nullptr, 0, 1, nullptr);
    EXPECT_EQ(particles[a].life, 49);
    EXPECT_EQ(particles[b].life, 48);
    // Bad ranges visit nothing and never read past the array.
    step_particles(nullptr, 0, 0, nullptr);
    step_particles(nullptr, -1, 1, nullptr);
    // This range is valid but holds just the last slot, which is empty. The stride of 0 and the
    // negative start above must be refused outright.
    step_particles(nullptr, MAX_PARTICLES - 1, 1, nullptr);
    EXPECT_EQ(particles[a].life, 49);
}

}  // namespace
