// Electricity rules one step at a time: which neighbour a spark passes current to and
// when (timing, distance, insulation, the refusals between silicon types and
// semiconductors), the liquids, switches, liquid crystals, batteries, electrodes, neon,
// semiconductor heating and cooling, conductors sparked by walls and the detector.
#include "sim/electricity.h"

#include <utility>
#include <vector>

#include "edit/brush.h"
#include "tests/scene.h"

namespace {

using ElectricityTest = SceneTest;

// A spark at (100, 100) carrying `carried`, with `life` as it stands after its
// countdown, and temperature `temp`.
int spark_at(int x, int y, int carried, int life, float temp = 22.0f) {
    // Life, carried type and temperature are overwritten after place(), so the tests do not depend
    // on the values a new SPRK starts with. The returned index is what context_for() and
    // step_one() take.
    int s = place(SPRK, x, y);
    particles[s].carried_type = carried;
    particles[s].life = life;
    temperature_of(s) = temp;
    return s;
}

// One row of the table below. Temperatures matter only in the rows for NTCT and PTCT; the others
// use a plain 22 on both sides.
struct ConductionCase {
    int carried;        // what the spark carries
    float spark_temp;   // the spark's own temperature
    int target;         // the neighbour's element
    float target_temp;  // the neighbour's temperature
    bool sparked;
    // Compared only when sparked is true, so the refusing rows simply carry 0.
    int life;  // the new spark's life when sparked
};

// Calls spark_conduction() directly for the pixel to the right of the spark, so distance and
// insulation play no part and the pair of elements alone decides.
TEST_F(ElectricityTest, WhichNeighbourASparkPassesInto) {
    // At exactly 100 degrees the outcome depends on which side the semiconductor is. As the
    // carrier it still passes to NSCN (NTCT at 100 and PTCT at 100 both spark), but as the target
    // fed from PSCN it refuses: NTCT needs 101 here and PTCT 99. The first comparison is
    // inclusive, the second strict.
    const ConductionCase cases[] = {
        // Spark conductors take current from a metal spark.
        {METL, 22, METL, 22, true, 4},
        {METL, 22, ETRD, 22, true, 4},
        {METL, 22, BMTL, 22, true, 4},
        {METL, 22, BRMT, 22, true, 4},
        {METL, 22, LRBD, 22, true, 4},
        {METL, 22, RBDM, 22, true, 4},
        {METL, 22, PSCN, 22, true, 4},
        {METL, 22, NSCN, 22, true, 4},
        {METL, 22, NBLE, 22, true, 4},
        // Liquids: water and salt water hold the spark longer; distilled water never.
        {METL, 22, WATR, 22, true, 6},
        {METL, 22, SLTW, 22, true, 5},
        {METL, 22, DSTW, 22, false, 0},
        {METL, 22, INSL, 22, false, 0},
        {METL, 22, STNE, 22, false, 0},
        {METL, 22, BTRY, 22, false, 0},
        // P and N silicon: N never feeds P, P feeds N.
        {NSCN, 22, PSCN, 22, false, 0},
        {NSCN, 22, NSCN, 22, true, 4},
        {PSCN, 22, NSCN, 22, true, 4},
        {PSCN, 22, PSCN, 22, true, 4},
        // A spark in NTCT feeds PSCN always, NSCN only at 100 degrees or more.
        {NTCT, 100, NSCN, 22, true, 4},
        {NTCT, 99.9f, NSCN, 22, false, 0},
        {NTCT, 22, PSCN, 22, true, 4},
        {NTCT, 200, METL, 22, false, 0},
        // A spark in PTCT feeds PSCN always, NSCN only at 100 degrees or less.
        {PTCT, 100, NSCN, 22, true, 4},
        {PTCT, 100.1f, NSCN, 22, false, 0},
        {PTCT, 22, PSCN, 22, true, 4},
        {PTCT, 22, METL, 22, false, 0},
        // Current through a switch does not enter silicon.
        {SWCH, 22, PSCN, 22, false, 0},
        {SWCH, 22, NSCN, 22, false, 0},
        {SWCH, 22, METL, 22, true, 4},
        // NTCT takes current from N silicon and NTCT, from P silicon only when hot.
        {NSCN, 22, NTCT, 22, true, 4},
        {NTCT, 22, NTCT, 22, true, 4},
        {PSCN, 22, NTCT, 101, true, 4},
        {PSCN, 22, NTCT, 100, false, 0},
        {METL, 22, NTCT, 300, false, 0},
        // PTCT likewise, from P silicon only when cold.
        {NSCN, 22, PTCT, 22, true, 4},
        {PTCT, 22, PTCT, 22, true, 4},
        {PSCN, 22, PTCT, 99, true, 4},
        {PSCN, 22, PTCT, 100, false, 0},
        {NTCT, 22, PTCT, 22, false, 0},
    };
    for (const ConductionCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "carried " << k.carried << " at " << k.spark_temp << " into "
                                        << k.target << " at " << k.target_temp);
        // Each row needs an empty world, because the last row left its particles on the same two
        // pixels.
        world_reset();
        // The target goes in before the spark and so gets the lower index. With spark life 2 that
        // satisfies even the later timing of water, so no row is refused for timing.
        int n = place(k.target, 101, 100);
        temperature_of(n) = k.target_temp;
        int s = spark_at(100, 100, k.carried, 2, k.spark_temp);
        StepContext c = context_for(s);
        spark_conduction(c, n, 1, 0);
        if (k.sparked) {
            EXPECT_EQ(particles[n].type, SPRK);
            EXPECT_EQ(particles[n].carried_type, k.target);
            EXPECT_EQ(particles[n].life, k.life);
        } else {
            EXPECT_EQ(particles[n].type, k.target);
        }
    }
}

// The limit applies to the warmed value, not to the starting one: 389 + 10 = 399 is kept, while
// 390 + 10 = 400 is not below 400 and the metal stays at 390. RBDM and LRBD are sparked without
// warming, and compat_mode turns the warming off for metal too.
TEST_F(ElectricityTest, SparkedConductorWarmsByTenBelowFourHundred) {
    struct Case {
        int target;
        float before;
        float after;
        bool compat;
    };
    const Case cases[] = {
        {METL, 22, 32, false}, {METL, 389, 399, false}, {METL, 390, 390, false}, {RBDM, 22, 22, false},
        {LRBD, 22, 22, false}, {METL, 22, 22, true},    {NTCT, 22, 22, false},  // the semiconductor rule does
                                                                                // not heat
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.target << " at " << k.before);
        world_reset();
        // Written for every row, so the true of the sixth row cannot carry over into the seventh.
        compat_mode = k.compat;
        int n = place(k.target, 101, 100);
        temperature_of(n) = k.before;
        // NTCT refuses current from metal at any temperature tried above, so its row needs an NSCN
        // spark to be sparked at all.
        int s = spark_at(100, 100, k.target == NTCT ? NSCN : METL, 2);
        StepContext c = context_for(s);
        spark_conduction(c, n, 1, 0);
        // Checked in every row, so an unchanged temperature cannot come from a spark that was
        // refused.
        EXPECT_EQ(particles[n].type, SPRK);
        EXPECT_FLOAT_EQ(temperature_of(n), k.after);
    }
}

// A fresh spark (life 3 after its countdown) only reaches neighbours that the pass has
// already updated this frame; water is one step later still.
TEST_F(ElectricityTest, TimingOfAFreshSpark) {
    // The pass runs in index order, so lower means the neighbour has had its update this frame and
    // higher means it is still to come.
    struct Case {
        int target;
        int life;  // the spark's life after its countdown
        bool lower;
        bool sparked;
    };
    // For metal, life 4 refuses even a lower neighbour, life 3 takes lower ones only and life 2
    // takes higher ones as well. Water follows the same pattern one life later: 3 refuses, 2 takes
    // lower ones only, 1 takes higher ones as well.
    const Case cases[] = {
        {METL, 3, true, true},  {METL, 3, false, false}, {METL, 2, false, true},
        {METL, 1, false, true}, {METL, 4, true, false},  {WATR, 3, true, false},
        {WATR, 2, true, true},  {WATR, 2, false, false}, {WATR, 1, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.target << " life " << k.life << (k.lower ? " lower" : " higher"));
        world_reset();
        int n = -1;
        // Indices follow the order of placing, so the neighbour is created either before or after
        // the spark to get the wanted order. The assertion below stops the test if place() ever
        // hands out indices differently.
        if (k.lower) n = place(k.target, 101, 100);
        int s = spark_at(100, 100, METL, k.life);
        if (!k.lower) n = place(k.target, 101, 100);
        ASSERT_EQ(n < s, k.lower);
        StepContext c = context_for(s);
        spark_conduction(c, n, 1, 0);
        EXPECT_EQ(particles[n].type, k.sparked ? SPRK : k.target);
    }
}

// A conductor's own life is its rest time after a spark, and anything above 0 refuses current. The
// spark has life 1, past the timing limits tested above, so the rest time is the one thing that
// varies.
TEST_F(ElectricityTest, ConductorRestingAfterASparkIsNotSparked) {
    for (int rest = 0; rest <= 4; ++rest) {
        SCOPED_TRACE(rest);
        world_reset();
        int m = place(METL, 101, 100);
        particles[m].life = rest;
        int s = spark_at(100, 100, METL, 1);
        StepContext c = context_for(s);
        spark_conduction(c, m, 1, 0);
        EXPECT_EQ(particles[m].type, rest == 0 ? SPRK : METL);
    }
}

// Through the whole pipeline: the spark reaches its 5 x 5 block but the far corners.
TEST_F(ElectricityTest, SparkSkipsTheFarCornersOfItsBlock) {
    // Indexed by offset + 2. The centre entry is never filled, because the spark sits there, and
    // the loop that checks the results must skip it as well.
    int ids[5][5];
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (dx != 0 || dy != 0) ids[dx + 2][dy + 2] = place(METL, 100 + dx, 100 + dy);
    // Placed after the metal, so all 24 neighbours have lower indices, and step_one() counts life
    // 2 down to 1. Timing therefore refuses nobody and distance alone decides.
    int s = spark_at(100, 100, METL, 2);
    step_one(s);
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            if (dx == 0 && dy == 0) continue;
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            // Both offsets must be 2 for a pixel to be out of reach: (2, 1) is sparked and (2, 2)
            // is not.
            bool corner = std::abs(dx) == 2 && std::abs(dy) == 2;
            EXPECT_EQ(particles[ids[dx + 2][dy + 2]].type, corner ? METL : SPRK);
        }
}

// The targets are two pixels away so that the midpoint is a pixel of its own. For a neighbour at x
// = 101 the midpoint 100.5 would truncate to 100, the spark itself, and no insulator could stand
// there.
TEST_F(ElectricityTest, InsulationAtTheMidpointStopsCurrent) {
    struct Case {
        int insl_x, insl_y;  // -1: no insulator
        int target_x, target_y;
        bool sparked;
    };
    const Case cases[] = {
        {101, 100, 102, 100, false},  // exactly halfway
        {-1, -1, 102, 100, true},     // an empty midpoint passes
        {101, 100, 102, 101, false},  // midpoint (101, 100.5) truncates onto the INSL
        {101, 101, 102, 101, true},   // ... and not onto this one
        {100, 101, 100, 102, false},  // vertical
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.target_x << "," << k.target_y);
        world_reset();
        if (k.insl_x >= 0) place(INSL, k.insl_x, k.insl_y);
        int m = place(METL, k.target_x, k.target_y);
        int s = spark_at(100, 100, METL, 2);
        // Runs the whole update rather than spark_conduction(), so the step has to find the target
        // and work out the midpoint itself.
        step_one(s);
        EXPECT_EQ(particles[m].type, k.sparked ? SPRK : METL);
    }
}

// Switch rules from a spark: P closes, N opens, anything else passes a closed switch;
// an insulator between them stops all three.
TEST_F(ElectricityTest, SparkNextToASwitch) {
    // A switch keeps its state in life: 10 is closed and stays, 0 is open, and 1 to 9 is a closed
    // switch on its way to open.
    struct Case {
        int carried;
        int life_before;
        bool insulated;
        int type_after;
        int life_after;
    };
    // NSCN does not open the switch at once but moves it from 10 to 9, from where its own
    // countdown takes it to 0. PSCN sets 10 even on a switch that is already opening. Metal
    // current enters at exactly 10, so a switch at 9 already refuses it.
    const Case cases[] = {
        {PSCN, 0, false, SWCH, 10}, {PSCN, 5, false, SWCH, 10}, {NSCN, 10, false, SWCH, 9},
        {METL, 10, false, SPRK, 4}, {METL, 0, false, SWCH, 0},  {METL, 9, false, SWCH, 9},
        {PSCN, 0, true, SWCH, 0},   {NSCN, 10, true, SWCH, 10}, {METL, 10, true, SWCH, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.carried << " on a switch at " << k.life_before
                                        << (k.insulated ? " insulated" : ""));
        world_reset();
        if (k.insulated) place(INSL, 101, 100);
        // Placed before the spark, because a spark with life 3 reaches lower indices only. Two
        // pixels away leaves (101, 100) free for the insulator.
        int w = place(SWCH, 102, 100);
        particles[w].life = k.life_before;
        int s = spark_at(100, 100, k.carried, 3);
        StepContext c = context_for(s);
        spark_conduction(c, w, 2, 0);
        EXPECT_EQ(particles[w].type, k.type_after);
        EXPECT_EQ(particles[w].life, k.life_after);
        // A switch that takes current becomes a spark like other conductors and must remember
        // SWCH, or it could not turn back into a switch afterwards.
        if (k.type_after == SPRK) {
            EXPECT_EQ(particles[w].carried_type, SWCH);
        }
    }
}

TEST_F(ElectricityTest, SwitchSparkEndsWithTheSwitchOnAfterOneStep) {
    place(METL, 101, 100);
    int s = spark_at(100, 100, SWCH, 2);
    step_one(s);  // life 1: the spark turns back at once
    EXPECT_EQ(particles[s].type, SWCH);
    // 11 is one above the resting value: the next step counts it down to 10, and there it stays,
    // so a switch that has carried current is left closed.
    EXPECT_EQ(particles[s].life, 11);
    step_one(s);
    EXPECT_EQ(particles[s].life, 10);
    step_one(s);
    EXPECT_EQ(particles[s].life, 10);
}

// Values from 1 to 9 run down to 0 and 10 holds. This is why opening a switch takes no more than
// setting it to 9, while a closed one needs no refreshing.
TEST_F(ElectricityTest, SwitchCountdown) {
    struct Case {
        int before, after;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {5, 4}, {9, 8}, {10, 10}, {11, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before);
        world_reset();
        int w = place(SWCH, 100, 100);
        particles[w].life = k.before;
        step_one(w);
        EXPECT_EQ(particles[w].life, k.after);
    }
}

// Calls swch_block() alone, without the countdown, so every change seen here comes from the
// neighbour.
TEST_F(ElectricityTest, SwitchStateSpreadsBetweenSwitches) {
    struct Case {
        int own, other;
        bool insulated;
        int after;
    };
    // A neighbour that is opening (5) takes a closed switch to 9 and so starts its countdown too,
    // but a neighbour already at 0 changes nothing. In the other direction closing spreads only to
    // a switch at 0: one at 5 next to a closed one keeps counting, or closed neighbours would undo
    // an opening under way.
    const Case cases[] = {
        {0, 10, false, 10}, {10, 5, false, 9}, {10, 0, false, 10},
        {5, 10, false, 5},  {0, 10, true, 0},  {10, 5, true, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.own << " next to " << k.other);
        world_reset();
        int w = place(SWCH, 100, 100);
        particles[w].life = k.own;
        int o = place(SWCH, 102, 100);
        particles[o].life = k.other;
        if (k.insulated) place(INSL, 101, 100);
        StepContext c = context_for(w);
        swch_block(c);
        EXPECT_EQ(particles[w].life, k.after);
    }
}

// LCRY uses the same life scale as a switch and is driven the same way by PSCN, NSCN and its own
// kind. A spark in metal leaves it alone, since LCRY does not carry current on.
TEST_F(ElectricityTest, LiquidCrystalSwitchedBySparksAndNeighbours) {
    struct Case {
        int neighbour;  // element of the neighbour at (101, 100)
        int carried;    // for a spark
        int neighbour_life;
        int own;
        int after;
    };
    // The two ways of turning on differ for a crystal at 5, which is already fading: a PSCN spark
    // sets it back to 10, but a lit neighbour at 10 leaves it at 5.
    const Case cases[] = {
        {SPRK, PSCN, 2, 0, 10}, {SPRK, PSCN, 2, 5, 10}, {SPRK, NSCN, 2, 10, 9}, {SPRK, METL, 2, 0, 0},
        {LCRY, 0, 10, 0, 10},   {LCRY, 0, 5, 10, 9},    {LCRY, 0, 0, 10, 10},   {LCRY, 0, 10, 5, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.neighbour << "/" << k.carried << " own " << k.own);
        world_reset();
        int n = place(k.neighbour, 101, 100);
        particles[n].carried_type = k.carried;
        particles[n].life = k.neighbour_life;
        int l = place(LCRY, 100, 100);
        particles[l].life = k.own;
        StepContext c = context_for(l);
        lcry_block(c);
        EXPECT_EQ(particles[l].life, k.after);
    }
    // Only the 3 x 3 block counts.
    world_reset();
    // The same PSCN spark that lights the crystal from (101, 100) has no effect from two pixels
    // away, although sparks and switches do reach that far.
    spark_at(102, 100, PSCN, 2);
    int l = place(LCRY, 100, 100);
    StepContext c = context_for(l);
    lcry_block(c);
    EXPECT_EQ(particles[l].life, 0);
}

// Sparks are created here without any SPRK nearby. Calling btry_block() alone keeps the new sparks
// from passing current on, so each result is the battery's own doing.
TEST_F(ElectricityTest, BatterySparksIdleConductorsInReach) {
    int b = place(BTRY, 100, 100);
    int next = place(METL, 101, 100);
    // Idle and not insulated, so only the far-corner limit keeps it from being sparked.
    int corner = place(METL, 102, 102);
    // Water touches the battery and would take current from a metal spark, yet a battery does not
    // spark it.
    int water = place(WATR, 99, 100);
    int resting = place(METL, 100, 101);
    particles[resting].life = 3;
    // Two pixels straight up is still within reach, and neon is accepted like the metals.
    int neon = place(NBLE, 100, 98);
    int behind = place(METL, 98, 98);
    place(INSL, 99, 99);  // halfway between the battery and (98, 98)
    StepContext c = context_for(b);
    btry_block(c);
    EXPECT_EQ(particles[next].type, SPRK);
    EXPECT_EQ(particles[next].carried_type, METL);
    EXPECT_EQ(particles[next].life, 4);
    EXPECT_EQ(particles[corner].type, METL);
    EXPECT_EQ(particles[water].type, WATR);
    EXPECT_EQ(particles[resting].type, METL);
    EXPECT_EQ(particles[neon].type, SPRK);
    EXPECT_EQ(particles[behind].type, METL);
    EXPECT_EQ(particles[b].type, BTRY);
}

// The whole arc happens in one step: the spark ends, plasma fills the gap and the partner is
// sparked. The sender then rests with life 20.
TEST_F(ElectricityTest, ElectrodeSparkArcsToTheOtherElectrode) {
    int a = place(ETRD, 100, 100);
    int partner = place(ETRD, 110, 100);
    particles[a].type = SPRK;
    particles[a].carried_type = ETRD;
    particles[a].life = 2;  // 1 after the countdown: the arc step
    step_one(a);
    EXPECT_EQ(particles[a].type, ETRD);
    EXPECT_EQ(particles[a].carried_type, 0);
    EXPECT_EQ(particles[a].life, 20);
    EXPECT_EQ(particles[partner].type, SPRK);
    EXPECT_EQ(particles[partner].carried_type, ETRD);
    // Longer than the 4 an ordinary conductor gets. The partner counts down from 9 and passes the
    // current on when it reaches 5, which FarEndOfAnArcPassesCurrentOnAtLifeFive checks.
    EXPECT_EQ(particles[partner].life, 9);
    // The end points are left out because the electrodes themselves stand there; all nine pixels
    // between them must be plasma.
    for (int x = 101; x <= 109; ++x) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(pmap_is_particle(particle_map[100][x]));
        EXPECT_EQ(particles[pmap_index(particle_map[100][x])].type, PLSM);
    }
}

// The arc lays its plasma exactly where a one-pixel line of plasma drawn with the brush
// would go, 4-connected on slopes, in every direction.
TEST_F(ElectricityTest, ElectrodeArcLaysTheBrushLineOfPlasma) {
    struct Partner {
        int x, y;
    };
    for (const Partner to : {Partner{110, 100}, Partner{107, 104}, Partner{102, 109}, Partner{93, 96},
                             Partner{96, 91}}) {
        SCOPED_TRACE(testing::Message() << to.x << "," << to.y);
        world_reset();
        // Brush radius 0 gives the one-pixel line that serves as the reference, so a change to the
        // brush's line drawing moves the expected pixels along with it.
        paint_line(100, 100, to.x, to.y, 0, PLSM);
        // Both lists are filled by the same scan, row by row from (80, 80), so they can be
        // compared directly without sorting. The window covers every partner in the list.
        std::vector<std::pair<int, int>> expected;
        for (int y = 80; y < 120; ++y)
            for (int x = 80; x < 120; ++x)
                if ((x != 100 || y != 100) && (x != to.x || y != to.y) && pmap_is_particle(particle_map[y][x]))
                    expected.emplace_back(x, y);
        // Guards against two empty lists comparing equal if the brush drew nothing; even the
        // straight line to (110, 100) has nine pixels between its ends.
        ASSERT_GT(expected.size(), 4u);

        // Clears the brush's plasma, which would otherwise be counted as the arc's.
        world_reset();
        int a = place(ETRD, 100, 100);
        place(ETRD, to.x, to.y);
        particles[a].type = SPRK;
        particles[a].carried_type = ETRD;
        particles[a].life = 2;
        step_one(a);
        std::vector<std::pair<int, int>> laid;
        for (int y = 80; y < 120; ++y)
            for (int x = 80; x < 120; ++x) {
                const uint32_t v = particle_map[y][x];
                // Unlike the reference world, this one also holds the two electrodes, so the type
                // has to be checked.
                if (pmap_is_particle(v) && particles[pmap_index(v)].type == PLSM) laid.emplace_back(x, y);
            }
        EXPECT_EQ(laid, expected);
    }
}

// An electrode that is resting does not count as a partner, and without one the spark simply lives
// on with life 1 instead of ending early and starting its rest.
TEST_F(ElectricityTest, ElectrodeSparkWithoutAPartnerDoesNotArc) {
    int a = place(ETRD, 100, 100);
    int busy = place(ETRD, 110, 100);
    particles[busy].life = 5;  // resting: not a partner
    particles[a].type = SPRK;
    particles[a].carried_type = ETRD;
    particles[a].life = 2;
    step_one(a);
    EXPECT_EQ(particles[a].type, SPRK);
    EXPECT_EQ(particles[a].life, 1);
    // The map is indexed [y][x]. This is the middle of the gap, where an arc would have laid
    // plasma; 0 means an empty pixel.
    EXPECT_EQ(particle_map[100][105], 0u);
}

// The output happens at exactly one value of life: 6 counts down to 5 and fires, while 7 counts
// down to 6 and does nothing yet.
TEST_F(ElectricityTest, FarEndOfAnArcPassesCurrentOnAtLifeFive) {
    for (int life : {6, 7}) {  // 5 and 6 after the countdown
        SCOPED_TRACE(life);
        world_reset();
        int m = place(METL, 101, 100);
        // Ordinary conduction refuses a metal with any life left, so this rest of 2 shows that the
        // electrode's output goes by a different rule.
        particles[m].life = 2;  // the output does not wait for the metal to rest
        int e = spark_at(100, 100, ETRD, life);
        step_one(e);
        if (life == 6) {
            EXPECT_EQ(particles[e].type, ETRD);
            EXPECT_EQ(particles[e].carried_type, 0);
            EXPECT_EQ(particles[e].life, 20);
            EXPECT_EQ(particles[m].type, SPRK);
            EXPECT_EQ(particles[m].carried_type, METL);
        } else {
            EXPECT_EQ(particles[e].type, SPRK);
            EXPECT_EQ(particles[m].type, METL);
        }
    }
}

// The neighbour matters: the test below runs the same spark without one and it turns back into
// NBLE. The plasma keeps NBLE as its carried type.
TEST_F(ElectricityTest, NeonSparkIonisesIntoPlasma) {
    place(NBLE, 101, 100);
    int s = spark_at(100, 100, NBLE, 2);
    temperature_of(s) = 24.0f;
    step_one(s);
    EXPECT_EQ(particles[s].type, PLSM);
    EXPECT_EQ(particles[s].carried_type, NBLE);
    // The life varies within a range, so only its bounds can be checked: 50 up to 199.
    EXPECT_GE(particles[s].life, 50);
    EXPECT_LT(particles[s].life, 200);
    // Cells are 4 pixels wide, so the spark at (100, 100) belongs to air cell 100 / 4 = 25 on both
    // axes. The tolerance leaves room for the small extra push.
    EXPECT_NEAR(air_pressure[25][25], 1.0f, 0.01f);  // +1, plus the spark's small drive
}

// The first step only counts life 2 down to 1 and the second one ends the spark. Unlike the
// switch, neon does not turn back at life 1.
TEST_F(ElectricityTest, NeonSparkWithoutNeighboursJustEnds) {
    int s = spark_at(100, 100, NBLE, 2);
    step_one(s);
    EXPECT_EQ(particles[s].type, SPRK);
    step_one(s);
    EXPECT_EQ(particles[s].type, NBLE);
}

// Heating sets the temperature to 200 outright instead of adding to it. It works at distances 1
// and 2, not 3, and a spark carried by PSCN gives no heat.
TEST_F(ElectricityTest, SemiconductorHeatedByAMetalSparkWithinTwoPixels) {
    struct Case {
        int dx;
        int carried;
        float expect;
    };
    const Case cases[] = {{2, METL, 200}, {1, METL, 200}, {3, METL, 22}, {2, PSCN, 22}};
    for (int semi : {NTCT, PTCT}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << semi << " spark at +" << k.dx << " carrying " << k.carried);
            world_reset();
            int n = place(semi, 100, 100);
            int s = spark_at(100 + k.dx, 100, k.carried, 2);
            // The spark is as cool as the semiconductor, so the 200 cannot be heat that flowed
            // from one to the other.
            temperature_of(s) = 22.0f;
            StepContext c = context_for(n);
            ntct_ptct_block(c);
            EXPECT_FLOAT_EQ(temperature_of(n), k.expect);
        }
    }
}

// Each step takes off 2.5 degrees while the temperature is above 24, with no clamp at the end: 25
// falls to 22.5, below the limit, and 24 itself stays. Unlike the warming of sparked conductors,
// this also runs in compat_mode.
TEST_F(ElectricityTest, SemiconductorsCoolTowardTwentyFour) {
    struct Case {
        float before, after;
        bool compat;
    };
    const Case cases[] = {{200, 197.5f, false}, {25, 22.5f, false}, {24, 24, false}, {50, 47.5f, true}};
    for (int semi : {NTCT, PTCT}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << semi << " at " << k.before);
            world_reset();
            compat_mode = k.compat;
            int n = place(semi, 100, 100);
            temperature_of(n) = k.before;
            step_one(n);  // alone: the heat exchange leaves it as it is
            EXPECT_FLOAT_EQ(temperature_of(n), k.after);
        }
    }
}

// The cell a conductor touches: an edge pixel looks at the neighbouring cell.
TEST_F(ElectricityTest, ConductorSparkedByTheWallCellItTouchesAtChargeTwelve) {
    struct Case {
        int x, y;
        bool sparked;
    };
    // Cells are 4 pixels wide, so cell 25 covers 100 to 103. On each axis, remainder 0 looks one
    // cell back, 3 looks one cell ahead, and 1 and 2 stay inside. Thus 104 (remainder 0) looks at
    // 25 and 99 (remainder 3) also looks at 25, while 100 looks at 24 and 103 at 26.
    const Case cases[] = {
        {101, 101, true},  {102, 102, true},  // inside cell (25, 25)
        {104, 104, true},                     // corner of (26, 26), looks diagonally back
        {99, 101, true},                      // right edge of (24, 25), looks right
        {100, 100, false},                    // corner of (25, 25) looks at (24, 24)
        {103, 101, false},                    // looks at (26, 25)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        world_reset();
        wall_map[25][25] = WALL_CONDUCTOR;
        wall_charge[25][25] = 12;
        int m = place(METL, k.x, k.y);
        StepContext c = context_for(m);
        conductors_and_walls(c);
        EXPECT_EQ(particles[m].type, k.sparked ? SPRK : METL);
        if (k.sparked) {
            // The context's copy of the type must change along with the particle, or the rest of
            // the same update would go on treating it as metal.
            EXPECT_EQ(c.t, SPRK);
            EXPECT_EQ(particles[m].carried_type, METL);
            EXPECT_EQ(particles[m].life, 4);
        }
    }
}

// The charge must be exactly 12, so a wall passing through 13, 12 and 11 sparks a conductor at one
// value only. Water and neon count as conductors here, distilled water does not, and a conductor
// still resting is refused.
TEST_F(ElectricityTest, OnlyChargeTwelveAndAnIdleConductorSpark) {
    struct Case {
        int type;
        int charge;
        int life;
        bool sparked;
    };
    const Case cases[] = {
        {METL, 13, 0, false}, {METL, 11, 0, false}, {METL, 12, 1, false},
        {WATR, 12, 0, true},  {NBLE, 12, 0, true},  {DSTW, 12, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " charge " << k.charge << " life " << k.life);
        world_reset();
        wall_map[25][25] = WALL_CONDUCTOR;
        wall_charge[25][25] = static_cast<uint8_t>(k.charge);
        // An inner pixel of the cell, so it looks at its own wall and not at a neighbouring cell.
        int m = place(k.type, 101, 101);
        particles[m].life = k.life;
        StepContext c = context_for(m);
        conductors_and_walls(c);
        EXPECT_EQ(particles[m].type, k.sparked ? SPRK : k.type);
    }
}

// These pixels look past the grid: x = 0 has remainder 0 and looks at column -1, and 611 = 4 * 152
// + 3 looks at column 153. In both cases the lookup has to find no wall there and leave the spark
// as it was.
TEST_F(ElectricityTest, EdgePixelsOfTheWorldLookOutsideTheGridSafely) {
    for (int x : {0, 611}) {
        SCOPED_TRACE(x);
        world_reset();
        int s = spark_at(x, 383, METL, 2);
        StepContext c = context_for(s);
        conductors_and_walls(c);
        EXPECT_EQ(particles[s].type, SPRK);
    }
}

// 103 = 4 * 25 + 3, so the spark looks one row down. The charge of 16 then spreads through
// touching conductive cells: (26, 26) gets it as well, but the gap at column 27 keeps it from (28,
// 26). Note that wall() takes x first while wall_charge is indexed [y][x].
TEST_F(ElectricityTest, SparkChargesTheConductiveWallItTouches) {
    wall(25, 26, WALL_CONDUCTIVE);
    wall(26, 26, WALL_CONDUCTIVE);
    wall(28, 26, WALL_CONDUCTIVE);        // not connected
    int s = spark_at(101, 103, METL, 3);  // bottom edge of (25, 25): looks at (25, 26)
    StepContext c = context_for(s);
    conductors_and_walls(c);
    EXPECT_EQ(wall_charge[26][25], 16);
    EXPECT_EQ(wall_charge[26][26], 16);
    EXPECT_EQ(wall_charge[26][28], 0);

    // A non-conductive wall takes nothing.
    world_reset();
    wall(25, 26, WALL_SOLID);
    s = spark_at(101, 103, METL, 3);
    c = context_for(s);
    conductors_and_walls(c);
    EXPECT_EQ(wall_charge[26][25], 0);
}

// The particle need not be a conductor: dust and gas set the detector off too. A detector at 7 is
// charged again to 16, but one at 8 is left alone, the same limit that can_take_charge() keeps.
TEST_F(ElectricityTest, DetectorChargedByAnyParticleInside) {
    struct Case {
        int type;
        int charge;
        int after;
    };
    const Case cases[] = {{DUST, 0, 16}, {WATR, 7, 16}, {STNE, 8, 8}, {GAS, 3, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        world_reset();
        wall(25, 25, WALL_DETECTOR);
        wall(26, 25, WALL_CONDUCTIVE);
        wall_charge[25][25] = static_cast<uint8_t>(k.charge);
        int p = place(k.type, 101, 101);
        StepContext c = context_for(p);
        conductors_and_walls(c);
        EXPECT_EQ(wall_charge[25][25], k.after);
        // When the detector refuses, the wall next to it must stay at 0 too, since charge spreads
        // only from a cell that has just taken it.
        EXPECT_EQ(wall_charge[25][26], k.after == 16 ? 16 : 0);  // the network behind it too
    }
}

// Reuses one cell without a reset, which works because each row writes both the wall code and the
// charge before reading.
TEST_F(ElectricityTest, ConductiveWallSet) {
    struct Case {
        uint8_t code;
        bool conductive;
    };
    const Case cases[] = {
        {WALL_NONE, false},      {WALL_SOLID, false},  {WALL_ABSORB, false},    {WALL_LIQUID, true},
        {WALL_FAN, false},       {WALL_STREAM, false}, {WALL_DETECTOR, true},   {WALL_ELECTRONIC, true},
        {WALL_CONDUCTIVE, true}, {WALL_AIR, false},    {WALL_GRANULAR, false},  {WALL_CONDUCTOR, true},
        {WALL_EHOLE, true},      {WALL_GAS, false},    {WALL_FILL_MARK, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.code));
        wall_map[10][10] = k.code;
        wall_charge[10][10] = 0;
        EXPECT_EQ(is_conductive_wall(10, 10), k.conductive);
        EXPECT_EQ(can_take_charge(10, 10), k.conductive);
        // 8 is the lowest charge that blocks a new one, so even a conductive wall has to refuse
        // here.
        wall_charge[10][10] = 8;
        EXPECT_FALSE(can_take_charge(10, 10));
    }
    // Coordinates off the grid must give false rather than read the map; CELLS_X and CELLS_Y are
    // the first values past the end.
    EXPECT_FALSE(is_conductive_wall(-1, 0));
    EXPECT_FALSE(is_conductive_wall(CELLS_X, 0));
    EXPECT_FALSE(is_conductive_wall(0, CELLS_Y));
}

}  // namespace
