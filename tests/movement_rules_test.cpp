// The movement rule: which moves walls, occupants and special elements allow, and what a
// permitted or absorbing move changes in the map and the records.
#include "sim/movement_rules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sim/elements.h"
#include "sim/world.h"

namespace {

// Most cases move from pixel (7, 10) in cell (1, 2) to pixel (8, 10) in cell (2, 2).
constexpr int SX = 7, SY = 10, NX = 8, NY = 10;

// Scenes are built by writing records, map and walls directly, so a test can set up states in
// which they disagree. A single attempt_move is then judged by its result and by what it left in
// the map and the records.
class MovementRulesTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }

    // Places a particle directly (as the frame step's map rebuild would show it).
    int put(int x, int y, int type, float px_offset = 0.0f) {
        // Slots are handed out in order, starting at 0, without consulting the free list. The
        // first particle a test places is therefore slot 0.
        const int i = next_++;
        particles[i] = Particle{type, 0, 0, float(x) + px_offset, float(y), 0, 0, 0, 0, 0};
        temperature_of(i) = elements[type].initial_temperature;
        // Map and record agree at first. Tests about stale map values change the record's type
        // after this call.
        particle_map[y][x] = pmap_value(i, type);
        return i;
    }

    // Gives a cell a wall; `mark` writes the wall mark the frame step puts on blocking cells.
    static void wall(int cx, int cy, int code, int charge = 0, bool mark = false) {
        wall_map[cy][cx] = static_cast<uint8_t>(code);
        wall_charge[cy][cx] = static_cast<uint8_t>(charge);
        // Without the mark the wall exists only in the wall map, and the two can decide
        // differently: dust is stopped by a marked uncharged WALL_ELECTRONIC cell but enters an
        // unmarked one.
        if (!mark) return;
        // A cell covers 4 by 4 pixels: cell (2, 2) marks x 8 to 11 and y 8 to 11. This overwrites
        // map entries already there, so a wall with a mark has to be written before the particles
        // in its cell.
        for (int y = cy * 4; y < cy * 4 + 4; ++y)
            for (int x = cx * 4; x < cx * 4 + 4; ++x) particle_map[y][x] = PMAP_WALL;
    }

    // Empties the map and the walls between the rows of a table (cheaper than a reset).
    void clear_scene() {
        // The particle records are left as they are. With the map empty nothing refers to them,
        // and put overwrites a record in full when it reuses the slot.
        std::memset(particle_map, 0, sizeof particle_map);
        std::memset(wall_map, 0, sizeof wall_map);
        std::memset(wall_charge, 0, sizeof wall_charge);
        // The black hole table switches this on for one row, so it must not carry over into the
        // next scene.
        compat_mode = 0;
        // Slots are reused from here on, so an index obtained before the call may name a different
        // particle afterwards.
        next_ = 0;
    }

    // The next slot to hand out. GoogleTest builds a new fixture object for each test, so the
    // count starts at 0 every time.
    int next_ = 0;
};

// One row of the decision table. The walls are those of the source and destination cells, and the
// expected result is 1 for a permitted move and 0 for a refused one.
struct DecisionCase {
    const char* name;
    int mover;
    int occupant;  // NONE: the destination pixel is empty
    int src_wall, src_charge;
    int dst_wall, dst_charge;
    bool mark;  // the destination cell carries the wall mark
    int expected;
};

// clang-format off
const DecisionCase decision_cases[] = {
    {"empty destination",                    DUST, NONE, 0, 0, 0, 0, false, 1},
    {"WALL_SOLID mark",                      DUST, NONE, 0, 0, WALL_SOLID, 0, true, 0},
    {"WALL_SOLID mark stops a gas",          GAS,  NONE, 0, 0, WALL_SOLID, 0, true, 0},
    {"WALL_CONDUCTIVE mark",                 WATR, NONE, 0, 0, WALL_CONDUCTIVE, 0, true, 0},
    {"uncharged WALL_ELECTRONIC mark",       DUST, NONE, 0, 0, WALL_ELECTRONIC, 0, true, 0},
    {"WALL_LIQUID admits a liquid",          WATR, NONE, 0, 0, WALL_LIQUID, 0, false, 1},
    {"WALL_LIQUID refuses a granular",       DUST, NONE, 0, 0, WALL_LIQUID, 0, false, 0},
    {"WALL_LIQUID refuses a gas",            GAS,  NONE, 0, 0, WALL_LIQUID, 0, false, 0},
    {"WALL_GRANULAR admits a granular",      DUST, NONE, 0, 0, WALL_GRANULAR, 0, false, 1},
    {"WALL_GRANULAR refuses a liquid",       WATR, NONE, 0, 0, WALL_GRANULAR, 0, false, 0},
    {"WALL_GRANULAR refuses a gas",          GAS,  NONE, 0, 0, WALL_GRANULAR, 0, false, 0},
    {"WALL_GAS admits a gas",                GAS,  NONE, 0, 0, WALL_GAS, 0, false, 1},
    {"WALL_GAS admits FIRE",                 FIRE, NONE, 0, 0, WALL_GAS, 0, false, 1},
    {"WALL_GAS refuses DUST",                DUST, NONE, 0, 0, WALL_GAS, 0, false, 0},
    {"WALL_GAS refuses a liquid",            WATR, NONE, 0, 0, WALL_GAS, 0, false, 0},
    {"WALL_AIR refuses a gas",               GAS,  NONE, 0, 0, WALL_AIR, 0, false, 0},
    {"WALL_AIR refuses a granular",          DUST, NONE, 0, 0, WALL_AIR, 0, false, 0},
    {"uncharged WALL_ELECTRONIC, NEUT",      NEUT, NONE, 0, 0, WALL_ELECTRONIC, 0, false, 0},
    {"uncharged WALL_ELECTRONIC, PHOT",      PHOT, NONE, 0, 0, WALL_ELECTRONIC, 0, false, 0},
    {"unmarked WALL_ELECTRONIC, DUST",       DUST, NONE, 0, 0, WALL_ELECTRONIC, 0, false, 1},
    {"charged WALL_ELECTRONIC, NEUT",        NEUT, NONE, 0, 0, WALL_ELECTRONIC, 16, false, 1},
    {"WALL_ABSORB does not stop",            DUST, NONE, 0, 0, WALL_ABSORB, 0, false, 1},
    {"WALL_FAN does not stop",               WATR, NONE, 0, 0, WALL_FAN, 0, false, 1},
    {"WALL_STREAM does not stop",            GAS,  NONE, 0, 0, WALL_STREAM, 0, false, 1},
    {"WALL_DETECTOR does not stop",          DUST, NONE, 0, 0, WALL_DETECTOR, 0, false, 1},
    {"WALL_CONDUCTOR does not stop",         DUST, NONE, 0, 0, WALL_CONDUCTOR, 0, false, 1},
    {"into an uncharged electric hole",      DUST, NONE, 0, 0, WALL_EHOLE, 0, false, 1},
    {"into a hole from a charged cell",      DUST, NONE, WALL_CONDUCTOR, 16, WALL_EHOLE, 0, false, 1},
    {"within an uncharged hole",             DUST, NONE, WALL_EHOLE, 0, WALL_EHOLE, 0, false, 1},
    {"out of an uncharged hole",             DUST, NONE, WALL_EHOLE, 0, 0, 0, false, 0},
    {"out of an uncharged hole to charge",   DUST, NONE, WALL_EHOLE, 0, WALL_CONDUCTOR, 5, false, 1},
    {"out of a charged hole",                DUST, NONE, WALL_EHOLE, 16, 0, 0, false, 1},
    {"liquid pushes a liquid from its wall", WATR, OIL,  WALL_LIQUID, 0, 0, 0, false, 1},
    {"liquid would push a gas into its wall", WATR, GAS, WALL_LIQUID, 0, 0, 0, false, 0},
    {"SAND displaces WATR",                  SAND, WATR, 0, 0, 0, 0, false, 1},
    {"WATR does not displace SAND",          WATR, SAND, 0, 0, 0, 0, false, 0},
    {"nothing displaces its own kind",       DUST, DUST, 0, 0, 0, 0, false, 0},
    {"NEUT displaces NEUT",                  NEUT, NEUT, 0, 0, 0, 0, false, 1},
    {"PHOT passes GLAS",                     PHOT, GLAS, 0, 0, 0, 0, false, 1},
    {"PHOT passes CLNE",                     PHOT, CLNE, 0, 0, 0, 0, false, 1},
    {"PHOT passes PHOT",                     PHOT, PHOT, 0, 0, 0, 0, false, 1},
    {"PHOT passes GLAS before the wall test", PHOT, GLAS, 0, 0, WALL_ELECTRONIC, 0, false, 1},
    {"PHOT stops at METL",                   PHOT, METL, 0, 0, 0, 0, false, 0},
    {"only photons pass GLAS",               NEUT, GLAS, 0, 0, 0, 0, false, 0},
    {"STKM onto a particle",                 STKM, METL, 0, 0, 0, 0, false, 1},
    {"STKM onto a wall mark",                STKM, NONE, 0, 0, WALL_SOLID, 0, true, 1},
    {"STKM into WALL_AIR",                   STKM, NONE, 0, 0, WALL_AIR, 0, false, 1},
};
// clang-format on

TEST_F(MovementRulesTest, Decisions) {
    // Each row gets an empty scene, because a permitted move rewrites the map and may shift the
    // occupant.
    for (const DecisionCase& c : decision_cases) {
        SCOPED_TRACE(c.name);
        clear_scene();
        wall(SX / 4, SY / 4, c.src_wall, c.src_charge);
        // The walls come before the particles: a mark fills the whole cell, including pixel (8,
        // 10), and would erase an occupant placed earlier.
        wall(NX / 4, NY / 4, c.dst_wall, c.dst_charge, c.mark);
        const int i = put(SX, SY, c.mover);
        if (c.occupant != NONE) put(NX, NY, c.occupant);
        EXPECT_EQ(attempt_move(i, SX, SY, NX, NY), c.expected);
        // The mover must survive either way, so a 0 in this table means a plain refusal and not
        // absorption, which also returns 0.
        EXPECT_EQ(particles[i].type, c.mover);
    }
}

TEST_F(MovementRulesTest, DisplacedParticleMovesExactlyIntoTheSource) {
    const int sand = put(20, 30, SAND);
    const int water = put(21, 31, WATR);
    // The fractions are chosen so that the record still rounds to pixel (21, 31) while showing
    // whether they survive the exchange.
    particles[water].x = 21.3f;
    particles[water].y = 30.8f;
    ASSERT_EQ(attempt_move(sand, 20, 30, 21, 31), 1);
    EXPECT_EQ(particle_map[31][21], pmap_value(sand, SAND));
    EXPECT_EQ(particle_map[30][20], pmap_value(water, WATR));
    // The displaced particle is shifted by the difference between source and destination, here -1
    // on both axes: 21.3 becomes 20.3 and 30.8 becomes 29.8. Setting it to the source's whole
    // coordinates would lose the fractions.
    EXPECT_FLOAT_EQ(particles[water].x, 20.3f);
    EXPECT_FLOAT_EQ(particles[water].y, 29.8f);
    // The mover's own position is the caller's business.
    EXPECT_EQ(particles[sand].x, 20.0f);
    EXPECT_EQ(particles[sand].y, 30.0f);
}

TEST_F(MovementRulesTest, RefusedDisplacementChangesNothing) {
    const int water = put(20, 30, WATR);
    const int sand = put(20, 31, SAND);
    // Water may not push sand, so the swap is refused. Neither the two map entries nor the
    // occupant's position may be touched before that decision.
    EXPECT_EQ(attempt_move(water, 20, 30, 20, 31), 0);
    EXPECT_EQ(particle_map[30][20], pmap_value(water, WATR));
    EXPECT_EQ(particle_map[31][20], pmap_value(sand, SAND));
    EXPECT_EQ(particles[sand].y, 31.0f);
}

TEST_F(MovementRulesTest, MoveIntoEmptyPixelLeavesTheSourceEmpty) {
    const int dust = put(20, 30, DUST);
    ASSERT_EQ(attempt_move(dust, 20, 30, 19, 31), 1);
    EXPECT_EQ(particle_map[31][19], pmap_value(dust, DUST));
    // With no occupant to put back, the source pixel becomes 0; a leftover entry would show the
    // particle in two places.
    EXPECT_EQ(particle_map[30][20], 0u);
}

TEST_F(MovementRulesTest, VoidDestroysTheMover) {
    const int dust = put(SX, SY, DUST);
    const int hole = put(NX, NY, VOID);
    // The result is 0, the same as for a refusal. Only the mover's type tells the caller that the
    // particle is gone and its move has to end.
    EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 0);
    EXPECT_EQ(particles[dust].type, 0);
    EXPECT_EQ(particles[hole].type, VOID);
    // The mover's entry stays until the next rebuild; it is not put on the free list.
    EXPECT_EQ(particle_map[SY][SX], pmap_value(dust, DUST));
    EXPECT_EQ(particle_map[NY][NX], pmap_value(hole, VOID));
    EXPECT_EQ(free_head, 0);
}

TEST_F(MovementRulesTest, VoidAndBlackHoleComeBeforeTheStickFigure) {
    const int figure = put(SX, SY, STKM);
    put(NX, NY, VOID);
    // A stick figure may otherwise step onto an occupied pixel, as the decision table shows with
    // metal. Getting 0 here, and a type of 0 below, proves that the test for the void comes first.
    EXPECT_EQ(attempt_move(figure, SX, SY, NX, NY), 0);
    EXPECT_EQ(particles[figure].type, 0);
}

TEST_F(MovementRulesTest, BlackHoleSwallowsAndWarms) {
    struct Case {
        const char* name;
        int compat;
        float mover_temp, hole_temp, expected;
    };
    // Half the mover's temperature is added to that of the hole: 92 + 11 = 103. A mover at -200
    // takes 100 away and leaves -8. In the second row 3000 + 761 = 3761 is cut to 3500.
    const Case cases[] = {
        {"half the mover's heat", 0, 22.0f, 92.0f, 103.0f},
        {"clamped at the top", 0, 1522.0f, 3000.0f, 3500.0f},
        {"cold movers cool it", 0, -200.0f, 92.0f, -8.0f},
        {"compatibility mode keeps it", 1, 22.0f, 92.0f, 92.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_scene();
        // This has to follow clear_scene, which sets the mode back to 0.
        compat_mode = c.compat;
        const int dust = put(SX, SY, DUST);
        const int hole = put(NX, NY, BHOL);
        // Both temperatures are set after put, which fills in the element's initial one.
        temperature_of(dust) = c.mover_temp;
        temperature_of(hole) = c.hole_temp;
        EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 0);
        EXPECT_EQ(particles[dust].type, 0);
        EXPECT_FLOAT_EQ(temperature_of(hole), c.expected);
        EXPECT_EQ(particle_map[NY][NX], pmap_value(hole, BHOL));
    }
}

TEST_F(MovementRulesTest, ElectricHoleTakesInWithoutUpdatingTheMap) {
    wall(NX / 4, NY / 4, WALL_EHOLE);
    const int dust = put(SX, SY, DUST);
    // The move is permitted, yet the map does not follow it: the source pixel still names the dust
    // and the destination stays empty. Code that runs after such a move cannot find the particle
    // at its new pixel through the map.
    EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 1);
    EXPECT_EQ(particle_map[SY][SX], pmap_value(dust, DUST));
    EXPECT_EQ(particle_map[NY][NX], 0u);
}

TEST_F(MovementRulesTest, ElectricHoleReleasesOnlyWhenCharged) {
    wall(SX / 4, SY / 4, WALL_EHOLE);
    const int dust = put(SX, SY, DUST);
    // The uncharged hole holds the dust back although the destination is empty and has no wall.
    EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 0);
    wall_charge[SY / 4][SX / 4] = 16;
    // The refused attempt changed nothing, so the same move can be repeated. With charge in the
    // source cell it succeeds, and as the destination is an ordinary cell the map is updated as
    // usual.
    EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 1);
    EXPECT_EQ(particle_map[NY][NX], pmap_value(dust, DUST));
    EXPECT_EQ(particle_map[SY][SX], 0u);
}

TEST_F(MovementRulesTest, PhotonPassesGlassUntouched) {
    const int phot = put(SX, SY, PHOT);
    const int glass = put(NX, NY, GLAS);
    // A copy taken before the move, to show that the glass is not pushed into the source as a
    // displaced occupant would be.
    const Particle before = particles[glass];
    EXPECT_EQ(attempt_move(phot, SX, SY, NX, NY), 1);
    // Both map entries stay. The photon then shares the pixel with the glass, and the map goes on
    // naming the glass there.
    EXPECT_EQ(particle_map[SY][SX], pmap_value(phot, PHOT));
    EXPECT_EQ(particle_map[NY][NX], pmap_value(glass, GLAS));
    EXPECT_EQ(particles[glass].x, before.x);
    EXPECT_EQ(particles[glass].y, before.y);
}

TEST_F(MovementRulesTest, PhotonPassesOnlyALitLiquidCrystal) {
    const int phot = put(SX, SY, PHOT);
    const int crystal = put(NX, NY, LCRY);
    // The limit lies between 5 and 6: a crystal with life 6 lets the photon through, one with 5
    // stops it.
    particles[crystal].life = 6;
    EXPECT_EQ(attempt_move(phot, SX, SY, NX, NY), 1);
    // Passing through left the map unchanged, so the photon can try again from the same source
    // without being placed anew.
    particles[crystal].life = 5;
    EXPECT_EQ(attempt_move(phot, SX, SY, NX, NY), 0);
    // The lit crystal lets photons through, not other particles.
    particles[crystal].life = 10;
    // The neutron starts one row lower, at (7, 11), because the photon's entry still occupies (7,
    // 10).
    const int neut = put(SX, SY + 1, NEUT);
    EXPECT_EQ(attempt_move(neut, SX, SY + 1, NX, NY), 0);
}

TEST_F(MovementRulesTest, ConcreteDoesNotSinkThroughConcrete) {
    const int top = put(20, 20, CNCT);
    put(20, 21, CNCT);
    // The destination (21, 21) is empty. What refuses the move is the concrete at (20, 21),
    // directly under the source.
    EXPECT_EQ(attempt_move(top, 20, 20, 21, 21), 0);  // lower, concrete below the source
    EXPECT_EQ(attempt_move(top, 20, 20, 21, 20), 1);  // sideways is fine
    const int lone = put(40, 20, CNCT);
    // The same diagonal step succeeds when nothing lies under the source.
    EXPECT_EQ(attempt_move(lone, 40, 20, 41, 21), 1);
    const int sand = put(60, 20, SAND);
    put(60, 21, CNCT);
    EXPECT_EQ(attempt_move(sand, 60, 20, 61, 21), 1);  // only concrete holds on concrete
}

TEST_F(MovementRulesTest, DestinationOutsideOrUnchanged) {
    // The map is 612 by 384 pixels, so x runs from 0 to 611 and y from 0 to 383. Each of the four
    // particles sits on one edge and tries to step a single pixel beyond it.
    const int right = put(611, 10, DUST);
    const int left = put(0, 20, DUST);
    const int bottom = put(30, 383, DUST);
    const int top = put(40, 0, DUST);
    EXPECT_EQ(attempt_move(right, 611, 10, 612, 10), 0);
    EXPECT_EQ(attempt_move(left, 0, 20, -1, 20), 0);
    EXPECT_EQ(attempt_move(bottom, 30, 383, 30, 384), 0);
    EXPECT_EQ(attempt_move(top, 40, 0, 40, -1), 0);
    EXPECT_EQ(particle_map[10][611], pmap_value(right, DUST));
    // Staying put is always allowed, even inside a wall that refuses it.
    wall(50 / 4, 50 / 4, WALL_AIR);
    const int stay = put(50, 50, DUST);
    EXPECT_EQ(attempt_move(stay, 50, 50, 50, 50), 1);
    EXPECT_EQ(particle_map[50][50], pmap_value(stay, DUST));
}

TEST_F(MovementRulesTest, OccupantTypeComesFromItsRecord) {
    // The map says WATR, but the particle turned into SAND this frame.
    const int dust = put(SX, SY, DUST);
    const int j = put(NX, NY, WATR);
    particles[j].type = SAND;
    EXPECT_EQ(attempt_move(dust, SX, SY, NX, NY), 0);

    // The map says SAND, the record WATR: SAND may push it, and the source gets the
    // record's type.
    clear_scene();
    // Going by the map this would be sand onto sand, which is refused because nothing displaces
    // its own kind. The move can succeed only if the occupant's record is read.
    const int sand = put(SX, SY, SAND);
    const int k = put(NX, NY, SAND);
    particles[k].type = WATR;
    EXPECT_EQ(attempt_move(sand, SX, SY, NX, NY), 1);
    // The exchange also corrects the stale value: the displaced particle enters the source pixel
    // as water, not as the sand the map had named.
    EXPECT_EQ(particle_map[SY][SX], pmap_value(k, WATR));
    EXPECT_EQ(particle_map[NY][NX], pmap_value(sand, SAND));

    // A particle that became VOID swallows the mover.
    clear_scene();
    const int mover = put(SX, SY, DUST);
    const int v = put(NX, NY, WATR);
    particles[v].type = VOID;
    // Absorption follows the record as well: the map names water, but the mover is destroyed.
    EXPECT_EQ(attempt_move(mover, SX, SY, NX, NY), 0);
    EXPECT_EQ(particles[mover].type, 0);
}

TEST_F(MovementRulesTest, MoverTypeIsWrittenFromItsRecord) {
    const int i = put(SX, SY, DUST);
    particles[i].type = SAND;  // changed this frame, map still says DUST
    ASSERT_EQ(attempt_move(i, SX, SY, NX, NY), 1);
    // The destination gets the mover's present type. Copying the old map value instead would carry
    // DUST along to the new pixel.
    EXPECT_EQ(particle_map[NY][NX], pmap_value(i, SAND));
}

}  // namespace
