// Values a save brings in that the world cannot hold (carried types outside the element
// table or of the stick figure, unknown wall codes, sign justifications outside 0..2)
// are made harmless when read; the world then runs without a type outside the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "save_fixtures.h"
#include "render/display_mode.h"
#include "render/glow.h"
#include "render/world_pass.h"
#include "sim/air.h"
#include "sim/elements.h"
#include "store/save.h"
#include "tests/cli_support.h"

namespace {

constexpr int PX = 6, PY = 6;  // the particle's pixel in the 3 x 3 cell save

// A 3 x 3 cell save: wall code `wall` in cell (0, 0), one particle of `type` at pixel
// (6, 6) at -273 degrees with life byte 1 and, for the carrying elements, the carried
// byte `carried`, and one sign "s" at (6, 6) with the justification byte `justify`.
std::vector<uint8_t> one_particle_save(int type, int carried, int wall, int justify) {
    std::vector<uint8_t> b(9, 0);
    b[0] = static_cast<uint8_t>(wall);
    std::vector<uint8_t> types(144, 0);
    types[PY * 12 + PX] = static_cast<uint8_t>(type);
    b.insert(b.end(), types.begin(), types.end());
    b.insert(b.end(), {127, 127, 1, 0});  // velocity 0, life 4, temperature -273
    if (type == CLNE || type == SPRK || type == LAVA) b.push_back(static_cast<uint8_t>(carried));
    b.insert(b.end(), {1, PX, 0, PY, 0, static_cast<uint8_t>(justify), 1, 's'});
    CraftedHeader h;
    h.bw = h.bh = 3;
    return craft_save(h, b);
}

class SaveValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        air_init_kernel();
        init_glow_kernel();
        fb.assign(SCREEN_W * SCREEN_H, 0);
    }
    std::vector<uint32_t> fb;
};

TEST_F(SaveValuesTest, EachValueIsMadeOneTheWorldCanHold) {
    struct Case {
        const char* name;
        int type, carried, wall, justify;           // in the save
        int loaded_carried, loaded_wall, loaded_justify;  // in the world
    } cases[] = {
        {"lava carrying 58", LAVA, 58, 0, 0, 0, 0, 0},
        {"lava carrying 255", LAVA, 255, 0, 0, 0, 0, 0},
        {"lava carrying the stick figure", LAVA, STKM, 0, 0, 0, 0, 0},
        {"lava carrying metal", LAVA, METL, 0, 0, METL, 0, 0},
        {"spark carrying 58", SPRK, 58, 0, 0, 0, 0, 0},
        {"spark carrying the stick figure", SPRK, STKM, 0, 0, 0, 0, 0},
        {"spark carrying the last element", SPRK, SMKE, 0, 0, SMKE, 0, 0},
        {"clone carrying 200", CLNE, 200, 0, 0, 0, 0, 0},
        {"clone carrying the stick figure", CLNE, STKM, 0, 0, 0, 0, 0},
        {"clone carrying water", CLNE, WATR, 0, 0, WATR, 0, 0},
        {"wall code 14", DUST, 0, 14, 0, 0, WALL_NONE, 0},
        {"wall code 200", DUST, 0, 200, 0, 0, WALL_NONE, 0},
        {"wall code 255, the fan-aiming mark", DUST, 0, WALL_FILL_MARK, 0, 0, WALL_NONE, 0},
        {"gas-only wall", DUST, 0, WALL_GAS, 0, 0, WALL_GAS, 0},
        {"sign justified 3", DUST, 0, 0, 3, 0, 0, 0},
        {"sign justified 255", DUST, 0, 0, 255, 0, 0, 0},
        {"sign left of its anchor", DUST, 0, 0, 2, 0, 0, 2},
    };
    // Opened (replacing the world) and pasted as a stamp or the clipboard is.
    for (const Case& c : cases) {
        for (const bool paste : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (paste ? ", pasted" : ", opened"));
            world_reset();
            set_display_mode(MODE_FANCY);
            const int ox = paste ? 200 : 0, oy = paste ? 100 : 0;
            std::vector<uint8_t> save = one_particle_save(c.type, c.carried, c.wall, c.justify);
            ASSERT_EQ(save_decode(save.data(), save.size(), paste ? 0 : 1, ox, oy), SAVE_OK);
            const int i = particle_at(ox + PX, oy + PY);
            ASSERT_GE(i, 0);
            EXPECT_EQ(particles[i].type, c.type);
            EXPECT_EQ(particles[i].carried_type, c.loaded_carried);
            EXPECT_EQ(wall_map[oy / CELL_SIZE][ox / CELL_SIZE], c.loaded_wall);
            EXPECT_STREQ(sign_table[0].text, "s");
            EXPECT_EQ(sign_table[0].x, ox + PX);
            EXPECT_EQ(sign_table[0].justify, c.loaded_justify);

            // The lava is cold, the spark ends and the clone emits: each turns into or
            // makes its carried element within these frames.
            for (int frame = 0; frame < 40; ++frame) world_pass(fb.data());
            for (const Particle& p : particles) ASSERT_TRUE(is_element_id(p.type)) << p.type;
        }
    }
}

TEST_F(SaveValuesTest, PastingAnUnknownWallCodeKeepsTheWallUnderIt) {
    wall_map[10][10] = WALL_CONDUCTOR;
    std::vector<uint8_t> save = one_particle_save(DUST, 0, 200, 0);
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 40, 40), SAVE_OK);
    EXPECT_EQ(wall_map[10][10], WALL_CONDUCTOR);
}

// The report as it came: "tevrin-cli run --save FILE --frames 150" on a save with one
// LAVA carrying 58 ends normally (the sanitizer build runs its own tevrin-cli).
TEST(SaveValuesCli, RunOnASaveWithLavaCarrying58EndsNormally) {
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::vector<uint8_t> save = one_particle_save(LAVA, 58, 0, 0);
    write_text(dir / "lava58.sav", std::string(save.begin(), save.end()));
    CliResult r = run_cli(dir, "run --save lava58.sav --frames 150 --out-scene out.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_text(dir / "out.json").find("\"carried_type\": 58"), std::string::npos);
}

}  // namespace
