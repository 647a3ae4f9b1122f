// The runner's scenes: the JSON writer's floats, applying scenes (slots, overrides,
// restored slots, paint operations, errors naming the entry) and writing them back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "sim/elements.h"
#include "sim/rng.h"
#include "sim/world.h"
#include "tools/cli/json_in.h"
#include "tools/cli/json_out.h"
#include "tools/cli/run.h"
#include "tools/cli/scene_read.h"
#include "tools/cli/scene_write.h"

namespace {

// The cases cover both zeros, the smallest subnormal and normal values, both ends of the range and
// integers beyond 24 bits. 16777217 is 2^24 + 1, which a float cannot hold, so the value under
// test is already 16777216.
TEST(CliJson, FloatsReadBackToTheSameBits) {
    const float cases[] = {0.0f,
                           -0.0f,
                           36.6f,
                           0.000001f,
                           0.1f,
                           -273.0f,
                           3500.0f,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           FLT_MAX,
                           -FLT_MAX,
                           123456790.0f,
                           16777217.0f,
                           1e10f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float v : cases) {
        std::string text = json_float_text(v);
        Json j;
        std::string error;
        ASSERT_EQ(json_parse(text, j, error), 1) << text << ": " << error;
        // 1 is none of the cases, so a conversion that reports success without storing a result is
        // caught by the comparison below.
        float back = 1;
        ASSERT_TRUE(json_to_float(j, back)) << text;
        // Bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
    // The text has only the digits needed to find the same float again, not the longer decimal
    // expansion of the stored value, which is slightly below 36.6.
    EXPECT_EQ(json_float_text(36.6f), "36.6");
    // The fraction has to stay: "-0" may be read as an integer, and an integer zero has no sign.
    EXPECT_EQ(json_float_text(-0.0f), "-0.0");
    // NaN differs from everything, itself included, so it is tested apart from the list and only
    // for being NaN, not for its exact bits. JSON has no number for it, yet the text must parse.
    float nan_back = 0;
    Json j;
    std::string error;
    ASSERT_EQ(json_parse(json_float_text(std::nanf("")), j, error), 1);
    ASSERT_TRUE(json_to_float(j, nan_back));
    EXPECT_TRUE(std::isnan(nan_back));
}

// The string holds the characters JSON requires to be escaped, a quote, a backslash, a newline and
// a control character, plus Cyrillic letters that must survive as UTF-8. It is wrapped in an array
// and read back as its first element.
TEST(CliJson, StringsAreEscaped) {
    JsonWriter w;
    json_begin_array(w, true);
    json_string(w, "a\"b\\c\nd\x01 Юг");
    json_end_array(w);
    Json j;
    std::string error;
    ASSERT_EQ(json_parse(w.text, j, error), 1) << w.text;
    EXPECT_EQ(j[0].get<std::string>(), "a\"b\\c\nd\x01 Юг");
}

// The world lives in global variables, so the tests work on one shared state. They apply a scene
// through apply and then look straight into the particle array, the maps and the air.
class CliScene : public ::testing::Test {
protected:
    // Starting the runner again before each test removes what the last one left, and the fixed
    // seed makes created values such as a fire's life repeatable.
    void SetUp() override { runner_start(RNG_DEFAULT_SEED); }

    // Parses and applies a scene; returns the error text, empty on success.
    static std::string apply(const std::string& text) {
        Json scene;
        std::string error;
        if (!json_parse(text, scene, error)) return error;
        // The result is judged by the error text alone, so scene_apply has to fill it in whenever
        // it refuses a scene. An empty text counts as success in all the tests below.
        scene_apply(scene, error);
        return error;
    }
    static int count_particles() {
        int n = 0;
        // Type 0 marks an empty slot. The whole array is searched, because occupied slots need not
        // be next to each other.
        for (const Particle& p : particles) n += p.type != 0;
        return n;
    }
    // The comparison is exact to the bit, so 0.0 and -0.0 count as different and no rounding is
    // forgiven.
    static void expect_bits(float got, float want, const char* what) {
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << what << ": " << got << " != " << want;
    }
};

// Entries without an index are created one after another in the lowest free slots, here 0, 1 and
// 2. Keys that are given replace what creation set, and keys left out keep it.
TEST_F(CliScene, ListedParticlesTakeSlotsInOrderWithOverrides) {
    ASSERT_EQ(apply(R"({"particles": [
        {"type": "WATR", "x": 10, "y": 20},
        {"type": 44, "x": 11.3, "y": 20.4, "vx": 0.5, "vy": -1, "life": 7, "temperature": 36.6,
         "carried_type": "METL", "old_pressure": 1.25, "new_pressure": -2, "flags": 1},
        {"type": "FIRE", "x": 12, "y": 20}]})"),
              "");
    EXPECT_EQ(particles[0].type, WATR);
    expect_bits(particles[0].x, 10.0f, "x");
    // No temperature was given for this entry, so the element's own initial value must remain.
    expect_bits(temperature_of(0), elements[WATR].initial_temperature, "temperature");
    // The map is indexed by row first and then column, and an entry combines the slot number with
    // the type.
    EXPECT_EQ(particle_map[20][10], pmap_value(0, WATR));

    const Particle& p = particles[1];
    EXPECT_EQ(p.type, SAND);
    expect_bits(p.x, 11.3f, "x");  // exactly as given, not the pixel
    expect_bits(p.y, 20.4f, "y");
    expect_bits(p.vx, 0.5f, "vx");
    expect_bits(p.vy, -1.0f, "vy");
    EXPECT_EQ(p.life, 7);
    expect_bits(temperature_of(1), 36.6f, "temperature");
    EXPECT_EQ(p.carried_type, METL);
    expect_bits(p.old_pressure, 1.25f, "old_pressure");
    expect_bits(p.new_pressure, -2.0f, "new_pressure");
    EXPECT_EQ(p.flags, 1u);
    // The position (11.3, 20.4) keeps its fractions in the particle, while the map files it under
    // the nearest pixel, (11, 20).
    EXPECT_EQ(particle_map[20][11], pmap_value(1, SAND));

    EXPECT_EQ(particles[2].type, FIRE);
    EXPECT_GE(particles[2].life, 120);  // the creation's own start value stays
    EXPECT_LT(particles[2].life, 170);
    // The head of the free list has moved past the three slots taken, so the next particle created
    // would get slot 3.
    EXPECT_EQ(free_head, 3);
    EXPECT_EQ(count_particles(), 3);
}

// The entries give no speed, so it must come from creation. Forty photons on separate pixels of
// one row give a standing photon many chances to show up.
TEST_F(CliScene, ListedPhotonsAlwaysMove) {
    std::string list;
    for (int i = 0; i < 40; ++i)
        list += std::string(i ? "," : "") + R"({"type": "PHOT", "x": )" + std::to_string(10 + i) +
                R"(, "y": 50})";
    ASSERT_EQ(apply(R"({"particles": [)" + list + "]}"), "");
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(particles[i].type, PHOT) << i;
        // One component may be zero, but not both.
        EXPECT_TRUE(particles[i].vx != 0 || particles[i].vy != 0) << i;
    }
    EXPECT_EQ(free_head, 40);
}

// An index asks for a slot to be restored instead of a particle to be created. The checks that
// creation makes do not apply then: two entries may share a pixel, and a position may lie off the
// map.
TEST_F(CliScene, IndexedParticlesAreRestoredIntoTheirSlots) {
    ASSERT_EQ(apply(R"({"air": [{"x": 1, "y": 1, "pressure": 2.5}],
        "particles": [
        {"index": 5, "type": "DUST", "x": 3, "y": 4},
        {"index": 0, "type": "GLAS", "x": 6, "y": 6, "temperature": 100},
        {"index": 9, "type": "SPRK", "x": 3, "y": 4, "life": 4, "carried_type": "METL"},
        {"index": 7, "type": "WATR", "x": 612, "y": 10}]})"),
              "");
    EXPECT_EQ(particles[5].type, DUST);
    // A restored particle gets 0 for a life that is not given, but still the initial temperature
    // of its element.
    EXPECT_EQ(particles[5].life, 0);
    expect_bits(temperature_of(5), elements[DUST].initial_temperature, "DUST temperature");
    EXPECT_EQ(particles[0].type, GLAS);
    // Pixel (6, 6) lies in air cell (1, 1), and the glass takes that cell's pressure when none is
    // given. The air must therefore be applied before the particles.
    expect_bits(particles[0].new_pressure, 2.5f, "GLAS new_pressure");
    expect_bits(temperature_of(0), 100.0f, "GLAS temperature");
    // A spark is stored as given and may share a pixel; the map names the later one.
    EXPECT_EQ(particles[9].type, SPRK);
    EXPECT_EQ(particles[9].carried_type, METL);
    EXPECT_EQ(particle_map[4][3], pmap_value(9, SPRK));
    // Outside the world: kept in the array, not in the map.
    EXPECT_EQ(particles[7].type, WATR);
    // 612 is one past the last column, so looking it up in the map would leave the row.
    expect_bits(particles[7].x, 612.0f, "x");
    // The free list runs through the empty slots in ascending order.
    EXPECT_EQ(free_head, 1);
    // An empty slot keeps the number of the next free slot in its life field. With 0, 5, 7 and 9
    // taken, the chain jumps from 4 to 6, from 6 to 8 and from 8 to 10. Seven slots give the six
    // links checked here.
    int chain[] = {1, 2, 3, 4, 6, 8, 10};
    for (int k = 0; k + 1 < 7; ++k) EXPECT_EQ(particles[chain[k]].life, chain[k + 1]);
}

// Slots named by an index are reserved first, wherever they stand in the list. The first SAND is
// listed before the DUST for slot 0, yet it goes to slot 1, and the second skips slot 2 and takes
// 3. Creating in plain list order would put the first SAND where the DUST belongs.
TEST_F(CliScene, UnindexedParticlesFillTheLowestFreeSlots) {
    ASSERT_EQ(apply(R"({"particles": [
        {"type": "SAND", "x": 30, "y": 40},
        {"index": 0, "type": "DUST", "x": 3, "y": 4},
        {"index": 2, "type": "DUST", "x": 5, "y": 4},
        {"type": "SAND", "x": 31, "y": 40}]})"),
              "");
    EXPECT_EQ(particles[1].type, SAND);
    expect_bits(particles[1].x, 30.0f, "first SAND");
    EXPECT_EQ(particles[3].type, SAND);
    expect_bits(particles[3].x, 31.0f, "second SAND");
    EXPECT_EQ(free_head, 4);
}

// The stickman key stands before the particles in the text, but creating the STKM sets up the
// figure's numbers itself. The list must be stored after that or it would be overwritten, so the
// order of application is fixed and not that of the keys.
TEST_F(CliScene, GlobalsAndStickmanApplyLast) {
    std::string stick = "[4, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16.5]";
    ASSERT_EQ(apply(R"({"compat_mode": true, "paused": 1, "display_mode": 5, "stickman": )" + stick +
                    R"(, "particles": [{"type": "STKM", "x": 100, "y": 100}]})"),
              "");
    // The flags accept true as well as 1, and both are stored as the integer 1.
    EXPECT_EQ(compat_mode, 1);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(display_mode, 5);
    EXPECT_EQ(particles[0].type, STKM);
    // The scene does not give stickman_present, so this value comes from creating the particle.
    EXPECT_EQ(stickman_present, 1);
    EXPECT_EQ(stickman[2], 3.0f);  // the scene's, not the creation's 1
    EXPECT_EQ(stickman[18], 16.5f);
}

// Walls and air use cell coordinates, 153 columns by 96 rows, so (152, 95) is the last cell. A
// wall code may be a name or a number, as 4 for the fan shows.
TEST_F(CliScene, WallsAndAir) {
    ASSERT_EQ(apply(R"({"walls": [{"x": 2, "y": 3, "code": "WALL_SOLID"},
                                  {"x": 4, "y": 3, "code": 4, "fan_vx": 0.25, "fan_vy": -0.5},
                                  {"x": 6, "y": 3, "code": "WALL_ELECTRONIC", "charge": 16}],
                        "air": [{"x": 152, "y": 95, "pressure": -3, "vx": 1, "vy": 2}]})"),
              "");
    EXPECT_EQ(wall_map[3][2], WALL_SOLID);
    EXPECT_EQ(wall_map[3][4], WALL_FAN);
    expect_bits(fan_vx[3][4], 0.25f, "fan_vx");
    expect_bits(fan_vy[3][4], -0.5f, "fan_vy");
    EXPECT_EQ(wall_charge[3][6], 16);
    expect_bits(air_pressure[95][152], -3.0f, "pressure");
    expect_bits(air_vy[95][152], 2.0f, "vy");
    // Blocking walls carry the wall mark, as after a frame; a charged electronic wall
    // does not.
    EXPECT_EQ(particle_map[12][8], PMAP_WALL);
    EXPECT_EQ(particle_map[15][11], PMAP_WALL);
    // The wall code alone does not decide the mark: the electronic wall in cell (6, 3) has charge
    // 16 and leaves its pixels open to particles.
    EXPECT_EQ(particle_map[12][24], 0u);
}

// The operations run in the order of the list, on different parts of the world so that none
// disturbs another. Positions are in pixels even for tools that act on cells.
TEST_F(CliScene, PaintOperations) {
    ASSERT_EQ(apply(R"({"paint": [
        {"op": "brush", "x": 100, "y": 100, "r": 2, "tool": "WATR"},
        {"op": "line", "x": 10, "y": 10, "x2": 20, "y2": 10, "r": 0, "tool": "SAND"},
        {"op": "box", "x": 30, "y": 30, "x2": 32, "y2": 31, "tool": 1},
        {"op": "brush", "x": 41, "y": 201, "r": 0, "tool": "WALL_SOLID"},
        {"op": "brush", "x": 41, "y": 205, "r": 0, "tool": "AIR"}]})"),
              "");
    // The brush disc of radius 2, created row by row from the top.
    EXPECT_EQ(particles[0].type, WATR);
    // The centre row is 100, so the disc of radius 2 begins at row 98, and slot 0 must hold a
    // pixel of that row.
    expect_bits(particles[0].y, 98.0f, "first brush pixel");
    int water = 0, sand = 0, dust = 0;
    for (const Particle& p : particles) {
        water += p.type == WATR;
        sand += p.type == SAND;
        dust += p.type == DUST;
        // Radius 0 draws a line one pixel thick, so no grain may lie off row 10.
        if (p.type == SAND) {
            EXPECT_EQ(p.y, 10.0f);
        }
    }
    // The rows of the disc hold 1, 3, 5, 3 and 1 pixels.
    EXPECT_EQ(water, 13);
    // Both ends of the line belong to it: columns 10 to 20 are 11 pixels.
    EXPECT_EQ(sand, 11);
    // Tool 1 is DUST. The six pixels of the box gain 3 above, 3 below and 2 on each side, so 6 +
    // 10 = 16, with the diagonal corners left empty.
    EXPECT_EQ(dust, 16);  // 3 x 2 pixels, each with its four neighbours
    // Pixel (41, 201) falls into cell (10, 50), since 41 / 4 = 10 and 201 / 4 = 50 in whole
    // numbers.
    EXPECT_EQ(wall_map[50][10], WALL_SOLID);
    // The air tool at pixel (41, 205) reaches beyond its own cell (10, 51) to the diagonal
    // neighbour (11, 52), even with radius 0. The comparison allows a few units in the last place,
    // as 0.03 is not exact in binary.
    EXPECT_FLOAT_EQ(air_pressure[51][10], 0.03f);
    EXPECT_FLOAT_EQ(air_pressure[52][11], 0.03f);
}

TEST_F(CliScene, FillStopsAtWalls) {
    // A ring of solid cells around the 3 x 3 cells 20..22.
    std::string walls;
    for (int c = 19; c <= 23; ++c)
        for (int r : {19, 23}) {
            // Each pair gives one cell on a horizontal side and its mirror on a vertical side. The
            // four corners come up twice, 20 entries for 16 cells, so the reader must accept a
            // wall cell that is listed again.
            for (auto [x, y] : {std::pair{c, r}, std::pair{r, c}})
                walls += std::string(walls.empty() ? "" : ",") + R"({"x": )" + std::to_string(x) +
                         R"(, "y": )" + std::to_string(y) + R"(, "code": "WALL_SOLID"})";
        }
    ASSERT_EQ(apply(R"({"walls": [)" + walls + R"(],
        "paint": [{"op": "fill", "x": 85, "y": 85, "tool": "WATR"}]})"),
              "");
    // The fill starts at pixel (85, 85), in the middle cell (21, 21) of the enclosed area.
    int inside = 0;
    for (const Particle& p : particles) {
        if (p.type == 0) continue;
        int cx = to_pixel(p.x) / 4, cy = to_pixel(p.y) / 4;
        inside += cx >= 20 && cx <= 22 && cy >= 20 && cy <= 22;
    }
    // Nine cells of 16 pixels make 144. This count shows that the fill reached every pixel inside,
    // and the equal total below shows that nothing leaked out.
    EXPECT_EQ(inside, 144);
    EXPECT_EQ(count_particles(), 144);
}

// The particles are in place before the paint runs, so the brush finds something to erase. Its
// radius of 1 reaches the first water pixel but not the second, ten columns away.
TEST_F(CliScene, EraseThroughABrush) {
    ASSERT_EQ(apply(R"({"particles": [{"type": "WATR", "x": 50, "y": 50}, {"type": "WATR", "x": 60, "y": 50}],
        "paint": [{"op": "brush", "x": 50, "y": 50, "r": 1, "tool": "ERASE"}]})"),
              "");
    EXPECT_EQ(particles[0].type, 0);
    EXPECT_EQ(particles[1].type, WATR);
    // The map has to be cleared along with the slot, or the pixel would go on pointing at a
    // particle that is gone.
    EXPECT_EQ(particle_map[50][50], 0u);
}

// Applying a scene and writing it back, twice over, gives the same text.
TEST_F(CliScene, WrittenSceneReadsBackTheSame) {
    // The scene mixes created, painted and overridden particles with values that are easy to lose:
    // a negative zero, the smallest subnormal, the largest negative float, and a charge on a cell
    // without a wall code.
    ASSERT_EQ(apply(R"({"compat_mode": 1, "display_mode": 6,
        "walls": [{"x": 2, "y": 3, "code": "WALL_FAN", "fan_vx": 0.1}, {"x": 0, "y": 0, "charge": 3}],
        "air": [{"x": 7, "y": 8, "pressure": 0.1, "vx": -0.0}],
        "particles": [{"type": "WATR", "x": 10.1, "y": 20.7, "temperature": 36.6},
                      {"type": "FIRE", "x": 30, "y": 40}, {"type": "STKM", "x": 200, "y": 100},
                      {"type": "GLAS", "x": 31, "y": 40, "vx": 1e-45, "vy": -3.4028235e38}],
        "paint": [{"op": "brush", "x": 300, "y": 300, "r": 3, "tool": "SAND"}]})"),
              "");
    std::string first = scene_json(0);
    // The world is emptied before the text is applied, so that whatever the second text holds was
    // restored from the first and is not left over.
    runner_start(RNG_DEFAULT_SEED);
    ASSERT_EQ(apply(first), "");
    std::string second = scene_json(0);
    // Comparing the whole text covers each field that is written, without a check for every one.
    // It also means that the reader must accept each key the writer puts out.
    EXPECT_EQ(first, second);
    // A figure missing from both texts would not disturb the comparison, so its presence is
    // checked separately.
    EXPECT_NE(first.find("\"type_name\": \"STKM\""), std::string::npos);
}

// Here the slots have gaps, DUST and SPRK share pixel (3, 4), and the figure's numbers are given
// by hand. Slot numbers and shared pixels must survive the writing as well as the values do.
TEST_F(CliScene, RestoredSceneReadsBackTheSame) {
    ASSERT_EQ(apply(R"({"particles": [
        {"index": 4, "type": "DUST", "x": 3.25, "y": 4, "life": -5, "flags": 4294967295},
        {"index": 1, "type": "SPRK", "x": 3, "y": 4, "carried_type": 14},
        {"index": 8, "type": "STKM", "x": 100, "y": 100}],
        "stickman": [0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5], "stickman_present": 1})"),
              "");
    std::string first = scene_json(0);
    runner_start(RNG_DEFAULT_SEED);
    ASSERT_EQ(apply(first), "");
    EXPECT_EQ(scene_json(0), first);
    // 4294967295 sets all 32 bits. It does not fit a signed 32-bit integer, so both reading and
    // writing have to treat the flags as unsigned.
    EXPECT_EQ(particles[4].flags, 0xFFFFFFFFu);
    EXPECT_EQ(particles[4].life, -5);
}

// Every bad scene is refused with a message naming the entry and the problem.
TEST_F(CliScene, BadScenesNameTheProblem) {
    // Many rows sit just outside a limit. Slots end at 612 * 384 - 1 = 235007. Column 611.5 rounds
    // to 612 and is off the map. (5.2, 4.6) rounds to pixel (5, 5), which is taken, and pixel (9,
    // 9) lies in wall cell (2, 2). Entries with an index skip the pixel checks but still have
    // limits of their own.
    const struct {
        const char* scene;
        const char* message;
    } cases[] = {
        {"[]", "the scene must be a JSON object"},
        {R"({"display_mode": "3"})", "'display_mode' must be a whole number, not a string"},
        {R"({"display_mode": 7})", "'display_mode' must be 0..6, not 7"},
        {R"({"paused": 2})", "'paused' must be 0..1"},
        {R"({"pause": 1})", "unknown key 'pause'"},
        {R"({"stickman": [1, 2]})", "'stickman' must be a list of 19 finite numbers"},
        {R"({"stickman": [0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "nan"]})",
         "'stickman' must be a list of 19 finite numbers"},
        {R"({"walls": {}})", "'walls' must be a list, not"},
        {R"({"walls": [3]})", "walls[0]: must be an object, not a number"},
        {R"({"walls": [{"x": 153, "y": 0, "code": 1}]})", "walls[0]: 'x' must be 0..152, not 153"},
        {R"({"walls": [{"x": 1, "code": 1}]})", "walls[0]: 'y' is missing"},
        {R"({"walls": [{"x": 1, "y": 1, "code": "WALL_BRICK"}]})",
         "walls[0]: unknown wall code 'WALL_BRICK'"},
        {R"({"walls": [{"x": 1, "y": 1, "code": 255}]})", "walls[0]: 'code' must be 0..13"},
        {R"({"air": [{"x": 0, "y": 96, "pressure": 1}]})", "air[0]: 'y' must be 0..95, not 96"},
        {R"({"air": [{"x": 0, "y": 1, "pressure": true}]})",
         "air[0]: 'pressure' must be a number, not a boolean"},
        {R"({"particles": [{"type": "WATR", "x": 1, "y": 1}, {"type": "WATER", "x": 2, "y": 2}]})",
         "particles[1]: unknown element 'WATER'"},
        {R"({"particles": [{"type": 0, "x": 1, "y": 1}]})", "particles[0]: 'type' must be 1..57, not 0"},
        {R"({"particles": [{"type": "WATR", "x": "1", "y": 1}]})",
         "particles[0]: 'x' must be a number, not a string"},
        {R"({"particles": [{"type": "WATR", "y": 1}]})", "particles[0]: 'x' is missing"},
        {R"({"particles": [{"type": "WATR", "x": 611.5, "y": 1}]})",
         "particles[0]: position (611.5, 1) is outside the world"},
        {R"({"particles": [{"type": "WATR", "x": 5, "y": -1.5}]})",
         "particles[0]: position (5, -1.5) is outside"},
        {R"({"particles": [{"type": "WATR", "x": 1, "y": 1, "temp": 3}]})",
         "particles[0]: unknown key 'temp'"},
        {R"({"particles": [{"type": "WATR", "x": 1, "y": 1, "carried_type": "LAVAX"}]})",
         "particles[0]: unknown element 'LAVAX'"},
        {R"({"particles": [{"type": "WATR", "x": 1, "y": 1, "life": 3000000000}]})",
         "particles[0]: 'life' must be"},
        // Values that would overflow a count-down or a colour, or make a NaN an integer.
        {R"({"particles": [{"type": "FIRE", "x": 1, "y": 1, "life": -2147483648}]})",
         "particles[0]: 'life' must be -1000000..1000000, not -2147483648"},
        {R"({"particles": [{"type": "FIRE", "x": 1, "y": 1, "life": 2147483647}]})",
         "particles[0]: 'life' must be -1000000..1000000, not 2147483647"},
        {R"({"particles": [{"type": "WATR", "x": 1, "y": 1, "vx": "nan"}]})",
         "particles[0]: 'vx' must be a finite number, not \"nan\""},
        {R"({"particles": [{"type": "LAVA", "x": 1, "y": 1, "temperature": "nan"}]})",
         "particles[0]: 'temperature' must be a finite number"},
        {R"({"particles": [{"index": 2, "type": "GLAS", "x": 1, "y": 1, "new_pressure": "-inf"}]})",
         "particles[0]: 'new_pressure' must be a finite number"},
        {R"({"air": [{"x": 0, "y": 1, "pressure": "nan"}]})", "air[0]: 'pressure' must be a finite number"},
        {R"({"air": [{"x": 0, "y": 1, "vx": "inf"}]})", "air[0]: 'vx' must be a finite number"},
        {R"({"walls": [{"x": 0, "y": 1, "code": 9, "fan_vy": "-inf"}]})",
         "walls[0]: 'fan_vy' must be a finite number"},
        {R"({"particles": [{"type": "WATR", "type_name": "SAND", "x": 1, "y": 1}]})",
         "particles[0]: type_name 'SAND' does not match type 2 (WATR)"},
        {R"({"particles": [{"index": 3, "type": "WATR", "x": 1, "y": 1}, {"index": 3, "type": "SAND", "x": 2, "y": 1}]})",
         "particles[1]: slot 3 is given twice (also particles[0])"},
        {R"({"particles": [{"index": 235008, "type": "WATR", "x": 1, "y": 1}]})",
         "particles[0]: 'index' must be 0..235007"},
        {R"({"particles": [{"index": 1, "type": "WATR", "x": 1e7, "y": 1}]})",
         "particles[0]: position is too far"},
        {R"({"walls": [{"x": 2, "y": 2, "code": "WALL_SOLID"}], "particles": [{"type": "WATR", "x": 9, "y": 9}]})",
         "particles[0]: pixel (9, 9) is inside a wall"},
        {R"({"particles": [{"index": 0, "type": "WATR", "x": 5, "y": 5}, {"type": "SAND", "x": 5.2, "y": 4.6}]})",
         "particles[1]: pixel (5, 5) already holds a particle"},
        {R"({"particles": [{"index": 0, "type": "STKM", "x": 5, "y": 5}, {"type": "STKM", "x": 50, "y": 50}]})",
         "particles[1]: a stick figure exists already"},
        {R"({"particles": [{"type": "SPRK", "x": 5, "y": 5}]})",
         "particles[0]: no conductor to spark at pixel (5, 5)"},
        {R"({"paint": [{"op": "spray", "x": 1, "y": 1, "tool": "WATR"}]})", "paint[0]: unknown op 'spray'"},
        {R"({"paint": [{"x": 1, "y": 1, "tool": "WATR"}]})", "paint[0]: 'op' is missing"},
        {R"({"paint": [{"op": "brush", "x": 612, "y": 1, "tool": "WATR"}]})",
         "paint[0]: 'x' must be 0..611, not 612"},
        {R"({"paint": [{"op": "line", "x": 1, "y": 1, "x2": 5, "tool": "WATR"}]})",
         "paint[0]: 'y2' is missing"},
        {R"({"paint": [{"op": "brush", "x": 1, "y": 1, "r": -1, "tool": "WATR"}]})",
         "paint[0]: 'r' must be 0..16"},
        {R"({"paint": [{"op": "line", "x": 0, "y": 0, "x2": 611, "y2": 383, "r": 612, "tool": "WATR"}]})",
         "paint[0]: 'r' must be 0..16, not 612"},
        {R"({"paint": [{"op": "brush", "x": 1, "y": 1, "tool": "LAZER"}]})",
         "paint[0]: unknown tool 'LAZER'"},
        {R"({"paint": [{"op": "brush", "x": 1, "y": 1, "tool": 126}]})",
         "paint[0]: tool 126 is not a paint tool"},
        {R"({"paint": [{"op": "brush", "x": 1, "y": 1, "tool": 90}]})",
         "paint[0]: tool 90 is not a paint tool"},
        {R"({"paint": [{"op": "box", "x": 1, "y": 1, "x2": 5, "y2": 5, "r": 3, "tool": "WATR"}]})",
         "paint[0]: unknown key 'r'"},
        {R"({"paint": [{"op": "fill", "x": 1, "y": 1, "tool": "HEAT"}]})",
         "paint[0]: fill does not take tool 137"},
        {R"({"paint": [{"op": "fill", "x": 1, "y": 1, "tool": "WALL_STREAM"}]})",
         "paint[0]: fill does not take tool 125"},
        {R"({"particles": [)", "invalid JSON: parse error at line 1"},
        // Outside text in a message is escaped and cut short.
        {"{\"a\\nb\": 1}", "unknown key 'a\\nb'"},
        {"{\"\\u001b[2J\": 1}", "unknown key '\\x1b[2J'"},
        {R"({"particles": [{"type": "WATR\bIS", "x": 1, "y": 1}]})", "unknown element 'WATR\\x08IS'"},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty world, so a wall or stick figure from an earlier row can
        // neither cause a message nor change it.
        runner_start(RNG_DEFAULT_SEED);
        std::string error = apply(c.scene);
        // Only a part of the message is compared. A scene that is wrongly accepted gives an empty
        // text, and the search in it fails too.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.scene << "\n  gave: " << error;
        // The message must stay on one line even when a key from the scene contains a newline,
        // which is why such a character is shown as a backslash and a letter.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
