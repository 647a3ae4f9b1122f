// The type plane of the per-particle pass (sim/world.h, sim/map_block.h): filled from
// the map, kept in step by set_pmap, and the block test and the liquid's run read from
// it exactly what the map says.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/elements.h"
#include "sim/map_block.h"
#include "sim/particle_map.h"
#include "sim/particles.h"
#include "sim/world.h"

namespace {

class TypePlaneTest : public testing::Test {
   protected:
    void SetUp() override { world_reset(); }
    void TearDown() override { close_type_plane(); }
};

// The run as the map says it, one column at a time.
int map_run_end(int own, int lower, int j, int r, int end, uint32_t t) {
    for (; j != end; j += r) {
        const uint32_t o = particle_map[own][j] & 0xFF, l = particle_map[lower][j] & 0xFF;
        if (o != t || (l != t && l != 0xFF)) break;
    }
    return j;
}

TEST_F(TypePlaneTest, FilledFromTheMapAndKeptBySetPmap) {
    particle_map[0][0] = pmap_value(7, WATR);
    particle_map[SIM_H - 1][SIM_W - 1] = PMAP_WALL;
    particle_map[100][200] = pmap_value(MAX_PARTICLES - 1, SAND);
    fill_type_plane();
    EXPECT_TRUE(type_plane_valid);
    EXPECT_EQ(type_plane[0][0], WATR);
    EXPECT_EQ(type_plane[SIM_H - 1][SIM_W - 1], 0xFF);
    EXPECT_EQ(type_plane[100][200], SAND);
    EXPECT_EQ(type_plane[SIM_H][0], 0);  // the spare row

    set_pmap(200, 100, 0);
    set_pmap(5, 6, pmap_value(3, OIL));
    EXPECT_EQ(type_plane[100][200], 0);
    EXPECT_EQ(type_plane[6][5], OIL);
    EXPECT_EQ(particle_map[6][5], pmap_value(3, OIL));

    // Creation and removal write through set_pmap.
    const int i = create_particle(-1, 50, 60, DUST);
    ASSERT_GE(i, 0);
    EXPECT_EQ(type_plane[60][50], DUST);
    remove_particle(i);
    EXPECT_EQ(type_plane[60][50], 0);
    close_type_plane();
    EXPECT_FALSE(type_plane_valid);
}

TEST_F(TypePlaneTest, BlockTestAgreesWithTheMap) {
    for (int y = 10; y < 15; ++y)
        for (int x = 20; x < 25; ++x) particle_map[y][x] = pmap_value(x + y, WATR);
    fill_type_plane();
    EXPECT_TRUE(block_all_of_type<5>(20, 10, WATR));
    EXPECT_TRUE(block_all_of_type<3>(21, 11, WATR));
    EXPECT_FALSE(block_all_of_type<5>(21, 10, WATR));  // column 25 is empty
    EXPECT_FALSE(block_all_of_type<5>(20, 10, SAND));
    set_pmap(24, 14, pmap_value(1, SLTW));
    EXPECT_FALSE(block_all_of_type<5>(20, 10, WATR));
    EXPECT_TRUE(block_all_of_type<3>(20, 10, WATR));
    // Blocks at the right end of the last rows read into the spare row.
    for (int y = SIM_H - 5; y < SIM_H; ++y)
        for (int x = SIM_W - 5; x < SIM_W; ++x) set_pmap(x, y, pmap_value(2, OIL));
    EXPECT_TRUE(block_all_of_type<5>(SIM_W - 5, SIM_H - 5, OIL));
}

// Rows of water with gaps, walls and other elements at random columns; every start,
// direction and end (the masked last load, the leftward loads near column 0, ends at
// -1 and SIM_W) gives the map's answer.
TEST_F(TypePlaneTest, RunEndAgreesWithTheMap) {
    const int own = 200, lower = 201;
    uint64_t s = 0x9e3779b97f4a7c15u;
    for (int round = 0; round < 20; ++round) {
        for (int x = 0; x < SIM_W; ++x) {
            s = s * 6364136223846793005u + 1442695040888963407u;
            const unsigned pick = static_cast<unsigned>(s >> 59);  // 0..31
            particle_map[own][x] = pick == 0 ? 0u : pmap_value(x, pick == 1 ? SAND : WATR);
            particle_map[lower][x] = pick == 2 ? PMAP_WALL : pick == 3 ? 0u : pmap_value(x, pick == 4 ? OIL : WATR);
        }
        fill_type_plane();
        for (int j = 0; j < SIM_W; j += 7) {
            for (const int r : {1, -1}) {
                for (const int reach : {1, 5, 15, 16, 17, 40, 50, SIM_W}) {
                    int end = j + r * reach;
                    if (end > SIM_W) end = SIM_W;
                    if (end < -1) end = -1;
                    ASSERT_EQ(plane_run_end(own, lower, j, r, end, WATR), map_run_end(own, lower, j, r, end, WATR))
                        << "round " << round << " j " << j << " r " << r << " end " << end;
                }
            }
        }
    }
}

}  // namespace
