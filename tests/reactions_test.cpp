// The element reaction blocks (lightning, ice and snow, plants, the waters, steam, acid,
// neutrons) and the late reactions (cloner, neon plasma, fire into smoke), called
// directly on a reset world, and statistically over many seeded trials.
#include "sim/reactions.h"

#include <algorithm>

#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using ReactionsTest = SceneTest;

// Runs `block` for the particle at index i with a fresh step record.
StepContext run_block(int i, void (*block)(StepContext&)) {
    // Built anew for each call, so trials share only the world itself: the particles, the map and
    // the air.
    StepContext c = context_for(i);
    block(c);
    return c;
}

// Puts particle i back to `type`, in its record and in the map.
void restore(int i, int type) {
    // The pixel comes from the record's own position, so x and y must be right before the call.
    // Life, speed and carried_type stay as they are.
    Particle& p = particles[i];
    p.type = type;
    particle_map[to_pixel(p.y)][to_pixel(p.x)] = pmap_value(i, type);
}

// Walks the whole array, unused slots included, so count_of(NONE) gives the number of free slots.
int count_of(int type) {
    int n = 0;
    for (const Particle& p : particles) n += p.type == type;
    return n;
}

// One row: a THDR at (101, 101) takes a single step beside `neighbour`. The row lists the type
// each of the two must end with and the pressure left in their air cell.
struct LightningCase {
    int neighbour;
    int thdr_after;
    int neighbour_after;
    float pressure;
};

TEST_F(ReactionsTest, LightningSparksConductorsAndBlastsTheAirByOthers) {
    // Three outcomes. A conductor takes the spark and the air stays calm; STNE and WATR use up the
    // bolt and add 100 to the pressure; beside the last four the bolt lives on and nothing
    // changes.
    const LightningCase cases[] = {
        {METL, NONE, SPRK, 0.0f},   {NBLE, NONE, SPRK, 0.0f},   {ETRD, NONE, SPRK, 0.0f},
        {STNE, NONE, STNE, 100.0f}, {WATR, NONE, WATR, 100.0f}, {DMND, THDR, DMND, 0.0f},
        {CLNE, THDR, CLNE, 0.0f},   {FIRE, THDR, FIRE, 0.0f},   {NEUT, THDR, NEUT, 0.0f},
    };
    for (const LightningCase& k : cases) {
        // Blasts add up, so without the reset the WATR row would start from the 100 that the STNE
        // row left behind.
        world_reset();
        int bolt = place(THDR, 101, 101);
        int n = place(k.neighbour, 103, 102);  // a far corner of the 5 x 5 block counts
        run_block(bolt, thdr_block);
        EXPECT_EQ(particles[bolt].type, k.thdr_after) << elements[k.neighbour].name;
        EXPECT_EQ(particles[n].type, k.neighbour_after) << elements[k.neighbour].name;
        // An air cell covers 4 x 4 pixels, so the bolt's pixel 101 falls in cell 101 / 4 = 25 on
        // both axes.
        EXPECT_FLOAT_EQ(air_pressure[25][25], k.pressure) << elements[k.neighbour].name;
        if (k.neighbour_after == SPRK) {
            // The spark replaces the conductor's type, so the old type has to be kept in
            // carried_type or the metal could not come back.
            EXPECT_EQ(particles[n].carried_type, k.neighbour);
            EXPECT_EQ(particles[n].life, 4);
        }
    }
}

// The metal uses up the bolt but does not end the scan: the three stones visited after it still
// add 100 each, which makes 300, and the metal adds nothing.
TEST_F(ReactionsTest, OneBoltSparksTheMetalAndBlastsOncePerStone) {
    int bolt = place(THDR, 101, 101);
    int metal = place(METL, 99, 99);  // visited first
    place(STNE, 101, 103);
    place(STNE, 102, 101);
    place(STNE, 103, 100);
    StepContext c = run_block(bolt, thdr_block);
    EXPECT_EQ(particles[bolt].type, NONE);
    EXPECT_EQ(c.t, NONE);
    EXPECT_EQ(particles[metal].type, SPRK);
    EXPECT_EQ(particles[metal].carried_type, METL);
    EXPECT_FLOAT_EQ(air_pressure[25][25], 300.0f);
}

TEST_F(ReactionsTest, LightningLeavesAMetalThatAlreadyCarriesASpark) {
    int bolt = place(THDR, 101, 101);
    int metal = place(METL, 102, 101);
    // The type and the map both still say METL, so carried_type alone tells thdr_block not to
    // spark it again.
    particles[metal].carried_type = SPRK;
    run_block(bolt, thdr_block);
    EXPECT_EQ(particles[metal].type, METL);
    EXPECT_FLOAT_EQ(air_pressure[25][25], 100.0f);  // then it is an ordinary neighbour
}

TEST_F(ReactionsTest, LightningOnASparkTheMapDoesNotShowYetKeepsTheConductor) {
    int bolt = place(THDR, 101, 101);
    int metal = place(METL, 102, 101);
    // Written straight into the record, not through restore, so that the map keeps saying METL. If
    // the block then saved the record's current type as the carried one, SPRK would overwrite METL
    // and the conductor would be lost.
    particles[metal].type = SPRK;  // sparked earlier this frame; the map byte lags
    particles[metal].carried_type = METL;
    run_block(bolt, thdr_block);
    EXPECT_EQ(particles[bolt].type, NONE);
    EXPECT_EQ(particles[metal].type, SPRK);
    EXPECT_EQ(particles[metal].carried_type, METL);
}

TEST_F(ReactionsTest, AcidNeverDissolvesDiamondAndIgnitesWithExplosives) {
    int acid = place(ACID, 100, 100);
    particles[acid].life = 75;
    int diamond = place(DMND, 101, 100);
    // Dissolving is a random draw, so one quiet step proves little. The unchanged life below also
    // shows that diamond costs the acid nothing.
    for (int n = 0; n < 5000; ++n) run_block(acid, acid_block);
    EXPECT_EQ(particles[diamond].type, DMND);
    EXPECT_EQ(particles[acid].type, ACID);
    EXPECT_EQ(particles[acid].life, 75);

    // A single step has to be enough here: unlike dissolving, ignition is not left to chance. Both
    // the acid and the explosive become FIRE of life 4.
    int c4 = place(C4, 98, 102);
    StepContext c = run_block(acid, acid_block);
    EXPECT_EQ(c.t, FIRE);
    EXPECT_EQ(particles[acid].type, FIRE);
    EXPECT_EQ(particles[acid].life, 4);
    EXPECT_EQ(particles[c4].type, FIRE);
    EXPECT_EQ(particles[c4].life, 4);
}

// Each grain costs one life, so 25 grains take the acid from 75 to 50. There it either vanishes,
// with life 0, or dissolves one more and stays at 49, which makes 26 grains.
TEST_F(ReactionsTest, AcidDissolvesTwentyFiveThenVanishesOrStaysWeak) {
    int acid = place(ACID, 100, 100);
    int dust = place(DUST, 100, 102);
    int spent = 0, weak = 0;
    for (int trial = 0; trial < 200; ++trial) {
        particles[acid].type = ACID;
        particles[acid].life = 75;
        restore(dust, DUST);
        int dissolved = 0;
        // Ends when the acid is gone or has dropped to 49; the count of 100000 only keeps a broken
        // rule from looping forever.
        for (int n = 0; n < 100000 && particles[acid].type == ACID && particles[acid].life > 49; ++n) {
            run_block(acid, acid_block);
            if (particles[dust].type == NONE) {
                ++dissolved;
                // The grain goes back into the same slot and pixel, so the acid has exactly one
                // neighbour to dissolve in every step.
                restore(dust, DUST);
            }
        }
        if (particles[acid].type == NONE) {
            EXPECT_EQ(dissolved, 25);
            EXPECT_EQ(particles[acid].life, 0);
            ++spent;
        } else {
            EXPECT_EQ(dissolved, 26);
            EXPECT_EQ(particles[acid].life, 49);
            ++weak;
        }
    }
    EXPECT_EQ(spent + weak, 200);
    // At that rate about 6 of the 200 trials should end weak.
    EXPECT_GT(weak, 0);  // 3 in 100 at DUST's solubility
    EXPECT_LT(weak, 30);
}

TEST_F(ReactionsTest, WeakAcidDissolvesNothing) {
    int acid = place(ACID, 100, 100);
    // 49 is the life a weak acid is left with. At 3 in 100 per step, an acid that still worked
    // would succeed about 150 times in these 5000 steps.
    particles[acid].life = 49;
    int dust = place(DUST, 101, 101);
    for (int n = 0; n < 5000; ++n) run_block(acid, acid_block);
    EXPECT_EQ(particles[dust].type, DUST);
    EXPECT_EQ(particles[acid].type, ACID);
}

// Fissions of a PLUT next to a NEUT in `trials` steps at cell pressure `pressure`.
int fissions(float pressure, int trials, int* lava_or_uran) {
    // Places its own pair, so the world must be reset before a second call. The count behind
    // lava_or_uran is added to and not cleared, which lets a caller sum several runs.
    int neut = place(NEUT, 100, 100);
    int plut = place(PLUT, 101, 99);
    int split = 0;
    for (int n = 0; n < trials; ++n) {
        // Set again for every trial, because a split adds 10 and would raise the odds of the
        // trials after it.
        air_pressure[25][25] = pressure;
        particles[neut].vx = particles[neut].vy = 0.0f;
        StepContext c = run_block(neut, neut_block);
        if (particles[plut].type == PLUT) {
            EXPECT_FALSE(c.fission);
            continue;
        }
        ++split;
        EXPECT_TRUE(c.fission);
        EXPECT_FLOAT_EQ(air_pressure[25][25], pressure + 10.0f);
        EXPECT_EQ(pmap_type(particle_map[99][101]), particles[plut].type);  // re-created in place
        if (particles[plut].type != NEUT) ++*lava_or_uran;
        // The split re-created the particle in this slot, so the whole record is cleared, and the
        // temperature separately. The position must be filled in before restore, which reads it to
        // find the map pixel.
        particles[plut] = Particle{};
        temperature_of(plut) = 0.0f;
        particles[plut].x = 101.0f;
        particles[plut].y = 99.0f;
        restore(plut, PLUT);
    }
    return split;
}

TEST_F(ReactionsTest, NeutronSplitsPlutoniumMoreOftenUnderPressure) {
    int solid = 0;
    int at_rest = fissions(0.0f, 40000, &solid);
    // A count like this spreads by about its square root, here 11, so the bounds lie some 3.6
    // spreads away from 120.
    EXPECT_GT(at_rest, 80);  // 3 in 1000: 120 expected
    EXPECT_LT(at_rest, 160);
    world_reset();
    // Ten units of pressure raise the odds from 3 to 13 in 1000, one more in 1000 for each unit.
    int pressed = fissions(10.0f, 40000, &solid);
    EXPECT_GT(pressed, 430);  // 13 in 1000: 520 expected
    EXPECT_LT(pressed, 610);
    // `solid` was summed over both runs, so it is divided by the splits of both, about 640.
    const double share = static_cast<double>(solid) / (at_rest + pressed);
    EXPECT_GT(share, 0.23);  // a third become LAVA or URAN
    EXPECT_LT(share, 0.43);
}

TEST_F(ReactionsTest, FreedNeutronFliesOnWithTheOne) {
    int neut = place(NEUT, 100, 100);
    int plut = place(PLUT, 100, 101);
    air_pressure[25][25] = 1000.0f;  // every draw splits
    for (int n = 0; n < 200 && particles[plut].type != NEUT; ++n) {
        particles[neut].vx = 2.0f;
        particles[neut].vy = -1.0f;
        run_block(neut, neut_block);
        // A split can also leave LAVA or URAN. Then the plutonium is put back and the loop tries
        // again until a neutron comes out.
        if (particles[plut].type != NEUT && particles[plut].type != PLUT) restore(plut, PLUT);
    }
    ASSERT_EQ(particles[plut].type, NEUT);
    // A fresh neutron's own speed is at most 2; a quarter of it is added.
    EXPECT_NEAR(particles[plut].vx, 2.0f, 0.51f);
    EXPECT_NEAR(particles[plut].vy, -1.0f, 0.51f);
    EXPECT_GE(particles[plut].life, 480);
}

TEST_F(ReactionsTest, NeutronsTransmuteAndSlowInWater) {
    const int pairs[][2] = {{GUN, DUST}, {WATR, DSTW}, {C4, GOO}, {NITR, OIL}, {OIL, GAS}, {PLNT, WOOD}};
    for (const auto& pair : pairs) {
        world_reset();
        int neut = place(NEUT, 100, 100);
        int j = place(pair[0], 99, 101);
        // Stops at the first change, which matters for NITR: it becomes OIL, and OIL is itself
        // turned to GAS by a neutron.
        for (int n = 0; n < 20000 && particles[j].type == pair[0]; ++n) run_block(neut, neut_block);
        EXPECT_EQ(particles[j].type, pair[1]) << elements[pair[0]].name;
    }
    world_reset();
    int neut = place(NEUT, 100, 100);
    // Ice slows a neutron too. One step beside it multiplies both speed components by 0.995, so -2
    // becomes -1.99.
    place(ICE, 101, 100);
    particles[neut].vx = 1.0f;
    particles[neut].vy = -2.0f;
    run_block(neut, neut_block);
    EXPECT_FLOAT_EQ(particles[neut].vx, 0.995f);
    EXPECT_FLOAT_EQ(particles[neut].vy, -2.0f * 0.995f);
}

TEST_F(ReactionsTest, DistilledWaterTurnsToWaterAtOneInFiveHundred) {
    int dstw = place(DSTW, 100, 100);
    place(WATR, 102, 98);
    int turned = 0;
    for (int n = 0; n < 50000; ++n) {
        StepContext c = run_block(dstw, water_block);
        if (particles[dstw].type == WATR) {
            EXPECT_EQ(c.t, WATR);
            ++turned;
            // Put back at once, so that each of the 50000 steps is a new draw: 50000 / 500 = 100.
            particles[dstw].type = DSTW;
        }
    }
    EXPECT_GT(turned, 65);  // 100 expected
    EXPECT_LT(turned, 135);
}

TEST_F(ReactionsTest, WaterBesideRubidiumCatchesFireOnlyWhenWarm) {
    int water = place(WATR, 100, 100);
    place(RBDM, 101, 100);
    // Counts ignitions in 50000 steps at the given temperature. Type, life and temperature are set
    // before each step, so an earlier fire cannot affect the next draw.
    auto fires = [&](float temperature) {
        int lit = 0;
        for (int n = 0; n < 50000; ++n) {
            particles[water].type = WATR;
            particles[water].life = 0;
            temperature_of(water) = temperature;
            run_block(water, water_block);
            if (particles[water].type == FIRE) {
                EXPECT_EQ(particles[water].life, 4);
                ++lit;
            }
        }
        return lit;
    };
    const int warm = fires(22.0f);
    EXPECT_GT(warm, 65);  // 1 in 500: 100 expected
    EXPECT_LT(warm, 135);
    // If temperature played no part, about 100 fires would be expected here as well, so zero is a
    // real result.
    EXPECT_EQ(fires(5.0f), 0);
    compat_mode = 1;  // there the temperature does not matter
    EXPECT_GT(fires(5.0f), 65);
}

TEST_F(ReactionsTest, PlantsGrowIntoWaterAndBurnFromLava) {
    int plant = place(PLNT, 100, 100);
    int water = place(WATR, 102, 102);
    for (int n = 0; n < 5000 && particles[water].type == WATR; ++n) run_block(plant, plnt_block);
    EXPECT_EQ(particles[water].type, PLNT);
    EXPECT_EQ(particles[plant].type, PLNT);

    place(LAVA, 98, 100);
    // Declared outside the loop so that the record of the step that lit the plant can still be
    // checked afterwards.
    StepContext c{};
    for (int n = 0; n < 5000 && particles[plant].type == PLNT; ++n) c = run_block(plant, plnt_block);
    EXPECT_EQ(particles[plant].type, FIRE);
    EXPECT_EQ(c.t, FIRE);
    EXPECT_EQ(particles[plant].life, 4);
}

TEST_F(ReactionsTest, SaltDissolvesIntoWaterAndMeltsIce) {
    struct Case {
        int self;
        void (*block)(StepContext&);
    };
    for (const Case& k : {Case{WATR, water_block}, Case{DSTW, water_block}, Case{ICE, ice_snow_block},
                          Case{SNOW, ice_snow_block}}) {
        world_reset();
        int self = place(k.self, 100, 100);
        int salt = place(SALT, 100, 98);
        // Ends as soon as the water or ice changes, so the salt must have become SLTW in that same
        // step.
        for (int n = 0; n < 50000 && particles[self].type == k.self; ++n) run_block(self, k.block);
        EXPECT_EQ(particles[self].type, SLTW) << elements[k.self].name;
        EXPECT_EQ(particles[salt].type, SLTW) << elements[k.self].name;
    }
}

TEST_F(ReactionsTest, SaltWaterTakesUpSaltSlowly) {
    int sltw = place(SLTW, 100, 100);
    int salt = place(SALT, 101, 101);
    int taken = 0;
    for (int n = 0; n < 100000; ++n) {
        run_block(sltw, sltw_block);
        if (particles[salt].type == SLTW) {
            ++taken;
            particles[salt].type = SALT;
        }
    }
    EXPECT_EQ(particles[sltw].type, SLTW);
    // With so few events the spread is about 3, hence the wide bounds around 10.
    EXPECT_GT(taken, 2);  // 1 in 10000: 10 expected
    EXPECT_LT(taken, 25);
}

// One pair of neighbours, the block to run for `self`, and the types both must have in
// compatibility mode once either has changed.
struct CompatCase {
    int self;
    int neighbour;
    void (*block)(StepContext&);
    int self_after;
    int neighbour_after;
};

// Rules that act only in compatibility mode: outside it nothing changes in many steps;
// inside it the pair ends as listed.
TEST_F(ReactionsTest, CompatibilityModeRules) {
    const CompatCase cases[] = {
        {ICE, WATR, ice_snow_block, ICE, ICE}, {ICE, DSTW, ice_snow_block, ICE, ICE},
        {WATR, FIRE, water_block, WTRV, FIRE}, {DSTW, LAVA, water_block, WTRV, LAVA},
        {SLTW, LAVA, sltw_block, SALT, WTRV},  {SLTW, FIRE, sltw_block, SALT, WTRV},
        {WTRV, WATR, wtrv_block, WATR, WATR},  {WTRV, SLTW, wtrv_block, WATR, WATR},
    };
    for (int compat = 0; compat <= 1; ++compat) {
        for (const CompatCase& k : cases) {
            world_reset();
            compat_mode = compat;
            int self = place(k.self, 100, 100);
            int j = place(k.neighbour, 101, 99);
            // Leaves at the first change of either particle, so where a row lists two changes they
            // must come in one step. Outside compatibility mode it runs all 20000 steps.
            for (int n = 0; n < 20000 && particles[self].type == k.self && particles[j].type == k.neighbour;
                 ++n)
                run_block(self, k.block);
            const char* name = elements[k.self].name;
            if (compat) {
                EXPECT_EQ(particles[self].type, k.self_after) << name << " + " << elements[k.neighbour].name;
                EXPECT_EQ(particles[j].type, k.neighbour_after)
                    << name << " + " << elements[k.neighbour].name;
            } else {
                EXPECT_EQ(particles[self].type, k.self) << name;
                EXPECT_EQ(particles[j].type, k.neighbour) << name;
            }
        }
    }
}

TEST_F(ReactionsTest, CompatibilityLightningSometimesLeavesFire) {
    compat_mode = 1;
    int bolt = place(THDR, 100, 100);
    place(STNE, 100, 101);
    int fire = 0;
    for (int n = 0; n < 8000; ++n) {
        // The bolt is spent in every step, so it is revived for each draw.
        particles[bolt].type = THDR;
        particles[bolt].life = 0;
        run_block(bolt, thdr_block);
        if (particles[bolt].type == FIRE) {
            ++fire;
            EXPECT_GE(particles[bolt].life, 120);
            EXPECT_LT(particles[bolt].life, 170);
        } else {
            EXPECT_EQ(particles[bolt].type, NONE);
        }
    }
    EXPECT_GT(fire, 20);  // 1 in 200: 40 expected
    EXPECT_LT(fire, 65);
}

TEST_F(ReactionsTest, ClonerCopiesTheLastNeighbourInScanOrder) {
    struct Case {
        int first_x, first_y, first;
        int last_x, last_y, last;
    };
    // dx is the outer loop: the pixel with the greater x comes last; in a column, the lower one.
    const Case cases[] = {{99, 100, WATR, 101, 100, SAND}, {101, 99, SAND, 101, 101, WATR}};
    for (const Case& k : cases) {
        world_reset();
        int clne = place(CLNE, 100, 100);
        place(k.first, k.first_x, k.first_y);
        place(k.last, k.last_x, k.last_y);
        for (int n = 0; n < 100; ++n) run_block(clne, late_reactions);
        EXPECT_EQ(particles[clne].carried_type, k.last);
        EXPECT_EQ(count_of(k.first), 1);  // only the one placed
        // The cloner has 8 neighbouring pixels. Two are taken at the start, and the 6 free ones
        // fill with copies of `last`: 1 + 6 = 7.
        EXPECT_EQ(count_of(k.last), 7);   // every free pixel of the 3 x 3 block filled
    }
}

TEST_F(ReactionsTest, ClonerIgnoresWallsTheFigureAndOtherCloners) {
    wall(24, 25, WALL_SOLID);  // pixels x 96..99 next to the cloner
    int clne = place(CLNE, 100, 100);
    place(CLNE, 101, 101);
    // Only a map entry, with no particle behind it in slot 500: the cloner must be put off by the
    // type in the map.
    particle_map[99][101] = pmap_value(500, STKM);
    run_block(clne, late_reactions);
    EXPECT_EQ(particles[clne].carried_type, 0);
    // The two cloners are the only used slots, so nothing was created.
    EXPECT_EQ(count_of(NONE), MAX_PARTICLES - 2);
}

TEST_F(ReactionsTest, FirePlacedWithLifeThreeTurnsToLongLivedSmoke) {
    int fire = place(FIRE, 300, 300);
    // A step counts life down before the late reactions run: 3 becomes 2 and the flame stays, then
    // 2 becomes 1 and it turns to smoke.
    particles[fire].life = 3;
    step_one(fire);
    EXPECT_EQ(particles[fire].type, FIRE);
    step_one(fire);
    ASSERT_EQ(particles[fire].type, SMKE);
    const int life = particles[fire].life;
    EXPECT_GE(life, 250);
    EXPECT_LT(life, 270);
    int steps = 0;
    // The limit of 400 is above the longest smoke life, 269, so a working countdown ends the loop
    // by itself, after exactly `life` steps.
    while (particles[fire].type == SMKE && steps < 400) {
        step_one(fire);
        ++steps;
    }
    EXPECT_EQ(particles[fire].type, NONE);
    EXPECT_EQ(steps, life);

    int brief = place(FIRE, 200, 300);
    particles[brief].life = 1;
    step_one(brief);
    EXPECT_EQ(particles[brief].type, NONE);  // a flame of life 1 vanishes without smoke
}

TEST_F(ReactionsTest, SmokeLifeSpansTwentyValues) {
    int fire = place(FIRE, 100, 100);
    // Both start outside the possible range, so the first draw replaces them.
    int seen_low = 1000, seen_high = 0;
    // With 20 equally likely values, the chance that 400 draws miss a given one is about one in a
    // billion, so both ends should turn up.
    for (int n = 0; n < 400; ++n) {
        particles[fire].type = FIRE;
        // The block is called directly, without the countdown of a full step, which would take
        // life 1 to 0 and remove the flame first.
        particles[fire].life = 1;
        run_block(fire, late_reactions);
        ASSERT_EQ(particles[fire].type, SMKE);
        seen_low = std::min(seen_low, particles[fire].life);
        seen_high = std::max(seen_high, particles[fire].life);
    }
    EXPECT_EQ(seen_low, 250);
    EXPECT_EQ(seen_high, 269);
}

TEST_F(ReactionsTest, IonisedNeonReturnsToGasKeepingThePlasmaStep) {
    int plasma = place(PLSM, 100, 100);
    // The carried NBLE is what sets this plasma apart: at life 1 it turns back into gas, while the
    // plain one below is left as PLSM by this block.
    particles[plasma].carried_type = NBLE;
    particles[plasma].life = 1;
    StepContext c = run_block(plasma, late_reactions);
    EXPECT_EQ(particles[plasma].type, NBLE);
    EXPECT_EQ(particles[plasma].life, 0);
    EXPECT_EQ(c.t, PLSM);

    int hot = place(PLSM, 200, 100);  // ordinary plasma just runs out
    particles[hot].life = 1;
    run_block(hot, late_reactions);
    EXPECT_EQ(particles[hot].type, PLSM);
}

TEST_F(ReactionsTest, PhotonsAreNotSlowedByWater) {
    int phot = place(PHOT, 100, 100);
    place(WATR, 101, 100);
    place(ICE, 100, 101);
    particles[phot].vx = 3.0f;
    run_block(phot, phot_block);
    // The factor that slows neutrons would have given 2.985 after one such neighbour.
    EXPECT_FLOAT_EQ(particles[phot].vx, 3.0f);
}

TEST_F(ReactionsTest, RowZeroIsNeverSeen) {
    int bolt = place(THDR, 100, 1);
    // Directly above the bolt and well within its reach. In any other row a stone would have used
    // up the bolt, so its survival shows that row 0 is skipped.
    place(STNE, 100, 0);
    run_block(bolt, thdr_block);
    EXPECT_EQ(particles[bolt].type, THDR);
}

}  // namespace
