// Heat exchange and the phase rules of the per-particle pass. The heat step runs only
// when R(250) is below the element's conductivity, so most cases repeat it until the
// particle changes (or often enough that it would have).
#include "sim/heat.h"

#include "tests/scene.h"

namespace {

using HeatTest = SceneTest;

// Repeats the heat step on particle i until its type changes; at most `tries` times.
StepContext heat_until_change(int i, int tries = 2000) {
    // The starting type is kept so that the loop ends at the first change. When the tries run out
    // the type is still this one, so callers can also assert that nothing happened.
    int before = particles[i].type;
    StepContext c = context_for(i);
    for (int n = 0; n < tries && particles[i].type == before; ++n) {
        // The context is built anew for each step because heat_step writes its results into it
        // (c.t, c.pt). What is returned belongs to the last step run, which is the one that
        // changed the type if any did.
        c = context_for(i);
        heat_step(c);
    }
    return c;
}

// With the insulator left out the mean is (100 + 10 + 40) / 3 = 50, and it is written back to the
// particle and to both conducting neighbours. Were the insulator's 22 counted too, the result
// would be 172 / 4 = 43. One conducting neighbour touches at a side, the other at a corner.
TEST_F(HeatTest, ExchangeAveragesWithCountedNeighbours) {
    int i = place(METL, 100, 100);
    temperature_of(i) = 100.0f;
    int a = place(METL, 101, 100);
    temperature_of(a) = 10.0f;
    int b = place(STNE, 99, 101);
    temperature_of(b) = 40.0f;
    int insulator = place(INSL, 100, 99);  // conductivity 0: not counted
    StepContext c = context_for(i);
    heat_step(c);  // METL conducts at 251: always runs
    EXPECT_FLOAT_EQ(temperature_of(i), 50.0f);
    EXPECT_FLOAT_EQ(c.pt, 50.0f);
    EXPECT_FLOAT_EQ(temperature_of(a), 50.0f);
    EXPECT_FLOAT_EQ(temperature_of(b), 50.0f);
    EXPECT_FLOAT_EQ(temperature_of(insulator), 22.0f);
}

TEST_F(HeatTest, InsulatorNeverExchangesHeat) {
    int insl = place(INSL, 100, 100);
    int lava = place(LAVA, 101, 100);
    // Both particles take their turn as the centre of the step, so a leak would show whether the
    // insulator pulls heat in or the lava pushes it out.
    for (int n = 0; n < 500; ++n) {
        StepContext c = context_for(insl);
        heat_step(c);
        StepContext d = context_for(lava);
        heat_step(d);
    }
    EXPECT_FLOAT_EQ(temperature_of(insl), 22.0f);
    EXPECT_EQ(particles[insl].type, INSL);
}

// An exchange would bring both to (500 + 22) / 2 = 261. METL passes every conductivity draw, so
// one step is enough to show that the neighbour at y = 0 takes no part.
TEST_F(HeatTest, RowZeroIsUnseen) {
    int hot = place(METL, 10, 1);
    temperature_of(hot) = 500.0f;
    int top = place(METL, 10, 0);
    StepContext c = context_for(hot);
    heat_step(c);
    EXPECT_FLOAT_EQ(temperature_of(top), 22.0f);
    EXPECT_FLOAT_EQ(temperature_of(hot), 500.0f);
}

struct BoilCase {
    float temperature;
    float pressure;
    int expect_type;
    // Pressure of the particle's air cell after the steps: boiling adds 0.5 to it, while water
    // that stays water leaves it alone.
    float expect_pressure;
};

TEST_F(HeatTest, WaterBoilsAtOneHundredShiftedByPressure) {
    const BoilCase cases[] = {
        {100.0f, 0.0f, WTRV, 0.5f},
        {99.9f, 0.0f, WATR, 0.0f},
        {101.0f, 1.0f, WATR, 1.0f},  // ctemp 2: needs 102
        {102.0f, 1.0f, WTRV, 1.5f},
    };
    for (const BoilCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.temperature << " at " << k.pressure);
        world_reset();
        int i = place(WATR, 41, 41);
        temperature_of(i) = k.temperature;
        // Air cells are 4 pixels wide, so the particle at (41, 41) lies in cell [10][10]. Every
        // unit of pressure here lifts the boiling point by two degrees: at 1.0, 101 stays water
        // and 102 boils.
        air_pressure[10][10] = k.pressure;
        StepContext c = heat_until_change(i, 1000);
        EXPECT_EQ(particles[i].type, k.expect_type);
        EXPECT_EQ(c.t, k.expect_type);
        EXPECT_FLOAT_EQ(air_pressure[10][10], k.expect_pressure);
    }
}

// At exactly 0 both rules hold, freezing for water and melting for ice, so each call flips the
// particle once. The ice remembers what it froze from in carried_type, and melting clears that
// again.
TEST_F(HeatTest, WaterAndIceAlternateAtZero) {
    int i = place(WATR, 100, 100);
    temperature_of(i) = 0.0f;
    particles[i].life = 7;
    heat_until_change(i);
    EXPECT_EQ(particles[i].type, ICE);
    EXPECT_EQ(particles[i].carried_type, WATR);
    EXPECT_EQ(particles[i].life, 7);  // freezing keeps life
    heat_until_change(i);
    EXPECT_EQ(particles[i].type, WATR);
    EXPECT_EQ(particles[i].carried_type, 0);
    heat_until_change(i);
    EXPECT_EQ(particles[i].type, ICE);
}

TEST_F(HeatTest, IceCarryingSaltWaterMeltsAboveMinusForty) {
    int i = place(ICE, 100, 100);
    particles[i].carried_type = SLTW;
    // The bound is exclusive: ice carrying SLTW stays frozen at -40 itself and melts at -39.5, far
    // below the 0 at which ice carrying WATR melts.
    temperature_of(i) = -40.0f;
    heat_until_change(i, 1000);
    EXPECT_EQ(particles[i].type, ICE);
    temperature_of(i) = -39.5f;
    heat_until_change(i);
    EXPECT_EQ(particles[i].type, SLTW);
    EXPECT_EQ(particles[i].carried_type, 0);
}

// The test names no carried type, and the ice still turns into water, at exactly 0.
TEST_F(HeatTest, PlainIceMeltsIntoWater) {
    int i = place(ICE, 100, 100);
    temperature_of(i) = 0.0f;
    heat_until_change(i);
    EXPECT_EQ(particles[i].type, WATR);
}

TEST_F(HeatTest, LiquidNitrogenVanishesOrFreezes) {
    int i = place(LN2, 100, 100);
    temperature_of(i) = -196.0f;
    heat_until_change(i, 1000);
    EXPECT_EQ(particles[i].type, LN2);
    // Just above the hold point the particle is removed altogether. The context must say so too
    // (c.t is 0), and the cell holding (100, 100), which is 100 / 4 = 25 both ways, gains 0.5.
    temperature_of(i) = -195.8f;
    StepContext c = heat_until_change(i);
    EXPECT_EQ(particles[i].type, 0);
    EXPECT_EQ(c.t, 0);
    EXPECT_FLOAT_EQ(air_pressure[25][25], 0.5f);

    int j = place(LN2, 200, 100);
    temperature_of(j) = -210.0f;
    heat_until_change(j);
    EXPECT_EQ(particles[j].type, NICE);
}

// Each row gives the state before the heat steps and the type and carried type wanted after them.
// The pressure goes into the air cell around the particle.
struct PhaseCase {
    int type;
    int carried;
    float temperature;
    float pressure;
    int expect_type;
    int expect_carried;
};

// One particle of the case alone in a fresh world, heated until it changes (or often
// enough that it would have); checks the element and what it carries. Returns its index.
int heat_phase_case(const PhaseCase& k) {
    // A fresh world for every case: a particle or pressure left by the case before would shift the
    // average or the phase point.
    world_reset();
    int i = place(k.type, 41, 41);
    particles[i].carried_type = k.carried;
    temperature_of(i) = k.temperature;
    air_pressure[10][10] = k.pressure;
    // Poor conductors pass the draw seldom, so the tries are raised well above the default. Rows
    // that expect no change use them all.
    heat_until_change(i, 5000);
    EXPECT_EQ(particles[i].type, k.expect_type);
    EXPECT_EQ(particles[i].carried_type, k.expect_carried);
    return i;
}

TEST_F(HeatTest, PhaseRules) {
    // Most rows sit exactly on a phase point, which shows that the points themselves count as
    // reached. For GAS the point at pressure 1 is -40 + 2 = -38.
    const PhaseCase cases[] = {
        {METL, 0, 1000.0f, 0, LAVA, METL},  // melts into lava that remembers it
        {BRMT, 0, 1000.0f, 0, LAVA, BMTL},  // broken metal solidifies whole
        {SAND, 0, 1700.0f, 0, LAVA, GLAS},  // sand and glass shards make glass
        {BGLA, 0, 1700.0f, 0, LAVA, GLAS}, {STNE, 0, 710.0f, 0, LAVA, STNE},
        {LAVA, METL, 700.0f, 0, METL, 0},  // cools into what it melted from
        {LAVA, 0, 700.0f, 0, STNE, 0},     // or into stone
        {WAX, 0, 46.0f, 0, MWAX, 0},       {MWAX, 0, 45.0f, 0, WAX, 0},
        {GAS, 0, -40.0f, 0, OIL, 0},     // condenses
        {GAS, 0, -38.0f, 1.0f, OIL, 0},  // pressure lifts the condensing point
        {WTRV, 0, 98.0f, 0, DSTW, 0},      {WTRV, 0, 0.0f, 0, ICE, WTRV},
        {OIL, 0, 50.0f, 0, GAS, 0},        {RBDM, 0, 39.0f, 0, LRBD, 0},
        {WOOD, 0, 500.0f, 0, FIRE, 0},     {GUN, 0, 400.0f, 0, FIRE, 0},
        {BTRY, 0, 2000.0f, 0, PLSM, 0},
    };
    for (const PhaseCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "element " << k.type << " at " << k.temperature);
        heat_phase_case(k);
    }
}

// Just short of its point no rule applies: the element stays as it is.
TEST_F(HeatTest, PhaseRulesHoldJustShortOfTheirPoints) {
    // Most rows are 0.1 away from a point used in PhaseRules. RBDM and LRBD show a gap between
    // melting and setting: neither changes between 38.1 and 38.9. DMND keeps its type at both
    // extremes.
    const PhaseCase cases[] = {
        {METL, 0, 999.9f, 0, METL, 0},  {SAND, 0, 1699.9f, 0, SAND, 0}, {STNE, 0, 709.9f, 0, STNE, 0},
        {LAVA, 0, 700.1f, 0, LAVA, 0},  {WAX, 0, 45.9f, 0, WAX, 0},     {MWAX, 0, 45.1f, 0, MWAX, 0},
        {GAS, 0, -39.9f, 0, GAS, 0},    {OIL, 0, 49.9f, 0, OIL, 0},     {WOOD, 0, 499.9f, 0, WOOD, 0},
        {WTRV, 0, 98.1f, 0, WTRV, 0},   {WATR, 0, 0.1f, 0, WATR, 0},    {RBDM, 0, 38.9f, 0, RBDM, 0},
        {LRBD, 0, 38.1f, 0, LRBD, 0},   {BTRY, 0, 1999.9f, 0, BTRY, 0}, {ICE, WATR, -0.1f, WATR, ICE, WATR},
        {DMND, 0, 3500.0f, 0, DMND, 0}, {DMND, 0, -273.0f, 0, DMND, 0},
    };
    for (const PhaseCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "element " << k.type << " at " << k.temperature);
        const int i = heat_phase_case(k);
        // An exact comparison is right here: with no neighbours the average is the particle's own
        // temperature, so repeated steps must not make it drift.
        EXPECT_EQ(temperature_of(i), k.temperature);
    }
}

TEST_F(HeatTest, BurningGivesFireItsLife) {
    int i = place(WOOD, 100, 100);
    temperature_of(i) = 600.0f;
    heat_until_change(i);
    // Fatal on failure, since the life range below means something only for fire.
    ASSERT_EQ(particles[i].type, FIRE);
    EXPECT_GE(particles[i].life, 120);
    EXPECT_LT(particles[i].life, 170);
}

TEST_F(HeatTest, LavaLifeFollowsItsTemperature) {
    int i = place(LAVA, 100, 100);
    temperature_of(i) = 1500.0f;
    StepContext c = heat_until_change(i, 50);  // no change of type: fifty runs of the step
    EXPECT_EQ(particles[i].type, LAVA);
    EXPECT_EQ(particles[i].life, 114);  // (1500 - 700) / 7

    temperature_of(i) = 4000.0f;
    // Life is cleared so that the loop can see the first step that really runs. The temperature is
    // capped at 3500 before the life is derived: (3500 - 700) / 7 = 400, whereas 4000 would give
    // 471.
    particles[i].life = 0;
    for (int n = 0; n < 200 && particles[i].life == 0; ++n) {
        c = context_for(i);
        heat_step(c);
    }
    EXPECT_EQ(particles[i].life, 400);
    EXPECT_FLOAT_EQ(temperature_of(i), 3500.0f);
    EXPECT_FLOAT_EQ(c.pt, 3500.0f);
}

TEST_F(HeatTest, MeltedMetalTakesItsLavaLifeFromItsHeat) {
    int i = place(METL, 100, 100);
    temperature_of(i) = 1070.0f;
    // One step does it all: METL melts, and the life is then set from the heat within the same
    // call, with 52.86 cut to 52.
    StepContext c = context_for(i);
    heat_step(c);
    EXPECT_EQ(particles[i].type, LAVA);
    EXPECT_EQ(c.t, LAVA);
    EXPECT_EQ(particles[i].life, 52);  // (1070 - 700) / 7 replaces the melting life
}

TEST_F(HeatTest, UraniumHeatsUnderPressure) {
    int i = place(URAN, 41, 41);
    air_pressure[10][10] = 10.0f;
    StepContext c = context_for(i);
    heat_step(c);  // conductivity 251
    // The pressure scales the absolute temperature: 10 / 2000 + 1 = 1.005, and 325 * 1.005 - 273 =
    // 53.625. The tolerance allows for the digits lost in the subtraction.
    EXPECT_NEAR(temperature_of(i), (10.0f / 2000.0f + 1.0f) * (52.0f + 273.0f) - 273.0f, 1e-3);
}

TEST_F(HeatTest, SaltWaterBoilsOffSomeOfItsSalt) {
    int salt = 0, steam = 0;
    int i = place(SLTW, 41, 41);
    for (int n = 0; n < 600; ++n) {
        // The same particle is turned back into salt water each round. Pressure goes back to 0 so
        // that nothing a boil adds carries over into the next round.
        particles[i].type = SLTW;
        temperature_of(i) = 110.0f;
        air_pressure[10][10] = 0.0f;
        heat_until_change(i);
        if (particles[i].type == SALT) {
            ++salt;
            EXPECT_FLOAT_EQ(air_pressure[10][10], 0.0f);
        } else if (particles[i].type == WTRV) {
            ++steam;
        }
    }
    // Fails if any round ended as something else or never boiled.
    EXPECT_EQ(salt + steam, 600);
    EXPECT_GT(salt, 60);  // one in six: 100 expected
    EXPECT_LT(salt, 140);
}

TEST_F(HeatTest, NoExchangeWithoutTheConductivityDraw) {
    // WATR conducts at 29 of 250: about one step in nine exchanges.
    int i = place(WATR, 100, 100);
    int n = place(WATR, 101, 100);
    int runs = 0;
    for (int k = 0; k < 2500; ++k) {
        // Both temperatures are restored each round. Otherwise the pair would settle at one value
        // after the first exchange, (60 + 20) / 2 = 40, and later exchanges could not be seen.
        temperature_of(i) = 60.0f;
        temperature_of(n) = 20.0f;
        StepContext c = context_for(i);
        heat_step(c);
        if (temperature_of(i) != 60.0f) ++runs;
    }
    EXPECT_GT(runs, 230);  // 290 expected
    EXPECT_LT(runs, 350);
}

TEST_F(HeatTest, CompatibilityModeSkipsHeatInThePipeline) {
    compat_mode = 1;
    int i = place(WATR, 100, 100);
    temperature_of(i) = 150.0f;
    int n = place(METL, 101, 100);
    // Goes through the whole per-particle step, not heat_step alone. At 150 the water would
    // otherwise boil or warm the metal beside it.
    for (int k = 0; k < 100; ++k) step_one(i);
    EXPECT_EQ(particles[i].type, WATR);
    EXPECT_FLOAT_EQ(temperature_of(i), 150.0f);
    EXPECT_FLOAT_EQ(temperature_of(n), 22.0f);
}

}  // namespace
