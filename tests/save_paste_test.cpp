// Pasting saves into a world that already holds things: placement at the edges,
// walls under empty cells, reuse of covered particles, running out of slots, the
// stick figure, the signs, and the particle map and free list left behind.
#include <gtest/gtest.h>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "store/save.h"

namespace {

class SavePasteTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// A body for a bw x bh save with the given type bytes (pixel order, the rest empty),
// every particle with velocity bytes (vx_byte, 127), life byte and temperature byte
// from its position in the list, then carried types and signs as given.
struct Body {
    int bw, bh;
    std::vector<uint8_t> walls, fans, types;
    std::vector<uint8_t> tail;  // everything after the types

    Body(int w, int h) : bw(w), bh(h), walls(w * h, 0), types(w * h * 16, 0) {}
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b = walls;
        b.insert(b.end(), fans.begin(), fans.end());
        b.insert(b.end(), types.begin(), types.end());
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    }
    std::vector<uint8_t> save() const {
        CraftedHeader h;
        h.bw = bw;
        h.bh = bh;
        return craft_save(h, bytes());
    }
};

// Fills the tail for n particles: velocities (k, 255 - k), life k, temperature k + 20,
// the given carried bytes and the sign section.
void particle_sections(Body& b, int n, const std::vector<uint8_t>& carried,
                       const std::vector<uint8_t>& signs) {
    for (int k = 0; k < n; ++k) {
        b.tail.push_back(static_cast<uint8_t>(k));
        b.tail.push_back(static_cast<uint8_t>(255 - k));
    }
    for (int k = 0; k < n; ++k) b.tail.push_back(static_cast<uint8_t>(k));
    for (int k = 0; k < n; ++k) b.tail.push_back(static_cast<uint8_t>(k + 20));
    b.tail.insert(b.tail.end(), carried.begin(), carried.end());
    b.tail.insert(b.tail.end(), signs.begin(), signs.end());
}

TEST_F(SavePasteTest, PlacementAtTheEdges) {
    struct Case {
        int x, y;    // paste offset in pixels
        int bw, bh;  // save size in cells
        int cx, cy;  // expected cell origin
    } cases[] = {
        {40, 20, 2, 2, 10, 5},                              // inside: offset rounded down to cells
        {43, 23, 2, 2, 10, 5},    {600, 0, 10, 1, 143, 0},  // sticks out right: ends at the right edge
        {0, 380, 1, 5, 0, 91},                              // sticks out below: ends at the bottom
        {-20, -9, 3, 3, 0, 0},                              // negative offsets start at 0
        {-3, 500, 153, 96, 0, 0},                           // a whole-world save always lands at 0, 0
    };
    for (const Case& c : cases) {
        world_reset();
        Body b(c.bw, c.bh);
        b.walls.assign(c.bw * c.bh, WALL_SOLID);
        b.tail.push_back(0);
        std::vector<uint8_t> save = b.save();
        ASSERT_EQ(save_decode(save.data(), save.size(), 0, c.x, c.y), SAVE_OK) << c.x << "," << c.y;
        int count = 0;
        for (int j = 0; j < CELLS_Y; ++j)
            for (int i = 0; i < CELLS_X; ++i) count += wall_map[j][i] != 0;
        EXPECT_EQ(count, c.bw * c.bh);
        EXPECT_EQ(wall_map[c.cy][c.cx], WALL_SOLID) << c.x << "," << c.y;
        EXPECT_EQ(wall_map[c.cy + c.bh - 1][c.cx + c.bw - 1], WALL_SOLID);
    }
}

TEST_F(SavePasteTest, WallsUnderEmptySavedCellsSurvive) {
    wall_map[5][10] = WALL_ABSORB;
    wall_map[5][11] = WALL_LIQUID;
    Body b(2, 1);
    b.walls = {0, WALL_FAN};
    b.fans = {191, 63};
    b.tail.push_back(0);
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 40, 20), SAVE_OK);
    EXPECT_EQ(wall_map[5][10], WALL_ABSORB);
    EXPECT_EQ(wall_map[5][11], WALL_FAN);
    EXPECT_FLOAT_EQ(fan_vx[5][11], 1.0f);
    EXPECT_FLOAT_EQ(fan_vy[5][11], -1.0f);
}

TEST_F(SavePasteTest, NearlyFullWorldReusesFillsAndDrops) {
    // Every slot is taken except three; the takers sit off the pasted area, except
    // slot 100 which covers the last pixel of the paste.
    constexpr int FREE[3] = {50, 70, 90};
    for (int i = 0; i < MAX_PARTICLES; ++i) put_particle(i, STNE, 500.0f, 300.0f);
    for (int i : FREE) particles[i].type = 0;
    Particle& covered = put_particle(100, STNE, 3.0f, 3.0f);
    covered.old_pressure = 7.0f;  // a field the save does not carry
    particle_map[300][500] = pmap_value(MAX_PARTICLES - 1, STNE);

    // Seven particles in a 4 x 4 area: pixels 0..5 and the covered pixel 15, with CLNE
    // at pixel 5 (dropped) and at pixel 15 (reused) carrying types 11 and 22.
    Body b(1, 1);
    const uint8_t types[7] = {DUST, WATR, OIL, SAND, GUN, CLNE, CLNE};
    for (int k = 0; k < 6; ++k) b.types[k] = types[k];
    b.types[15] = CLNE;
    const char text[] = "after";
    std::vector<uint8_t> sign = {1, 1, 1, 2, 0, 1, static_cast<uint8_t>(sizeof text - 1)};  // x 257, y 2
    sign.insert(sign.end(), text, text + sizeof text - 1);
    particle_sections(b, 7, {11, 22}, sign);
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 0, 0), SAVE_OK);

    // The free slots got the first three particles in ascending order, with their bytes.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Particle& p = particles[FREE[k]];
        EXPECT_EQ(p.type, types[k]);
        EXPECT_EQ(p.x, static_cast<float>(k));
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.vx, (k - 127) / 16.0f);
        EXPECT_FLOAT_EQ(p.vy, (255 - k - 127) / 16.0f);
        EXPECT_EQ(p.life, 4 * k);
        EXPECT_EQ(temperature_of(FREE[k]), (k + 20) * 14 - 273.0f);
    }
    // Pixels 3, 4, 5 found no slot; the covered particle took the seventh record.
    EXPECT_EQ(particle_at(3, 0), -1);
    EXPECT_EQ(particle_at(5, 0), -1);
    EXPECT_EQ(covered.type, CLNE);
    EXPECT_FLOAT_EQ(covered.vx, (6 - 127) / 16.0f);
    EXPECT_EQ(covered.life, 24);
    EXPECT_EQ(temperature_of(100), 26 * 14 - 273.0f);
    EXPECT_EQ(covered.carried_type, 22);
    EXPECT_EQ(covered.old_pressure, 7.0f);
    EXPECT_EQ(particle_count(), MAX_PARTICLES);
    EXPECT_EQ(free_head, -1);
    // The sign section was still found after the skipped bytes.
    EXPECT_STREQ(sign_table[0].text, "after");
    EXPECT_EQ(sign_table[0].x, 257);
    EXPECT_EQ(sign_table[0].y, 2);
    EXPECT_EQ(sign_table[0].justify, 1);
}

TEST_F(SavePasteTest, StickFigureWhileOneExistsPlacesNone) {
    stickman_present = 1;
    stickman[2] = WATR;
    stickman[3] = 123.0f;
    Body b(1, 1);
    b.types[0] = DUST;
    b.types[5] = STKM;
    b.types[9] = WATR;
    particle_sections(b, 3, {}, {});
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 8, 8), SAVE_OK);
    EXPECT_EQ(particle_count(), 2);
    EXPECT_EQ(particle_at(9, 9), -1);
    const Particle& dust = particles[particle_at(8, 8)];
    const Particle& water = particles[particle_at(9, 10)];
    EXPECT_EQ(dust.type, DUST);
    EXPECT_EQ(dust.life, 0);
    EXPECT_EQ(temperature_of(particle_at(8, 8)), 20 * 14 - 273.0f);
    EXPECT_EQ(water.type, WATR);
    EXPECT_FLOAT_EQ(water.vx, (2 - 127) / 16.0f);
    EXPECT_EQ(water.life, 8);
    EXPECT_EQ(temperature_of(particle_at(9, 10)), 22 * 14 - 273.0f);
    EXPECT_EQ(stickman[2], static_cast<float>(WATR));
    EXPECT_EQ(stickman[3], 123.0f);
}

TEST_F(SavePasteTest, StickFigurePlacedWithItsLegsAndOnlyOnce) {
    Body b(2, 1);
    b.types[1 * 8 + 2] = STKM;  // pixel (2, 1)
    b.types[1 * 8 + 6] = STKM;  // a second figure in the same save
    particle_sections(b, 2, {}, {});
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 100, 40), SAVE_OK);
    EXPECT_EQ(particle_count(), 1);
    EXPECT_EQ(stickman_present, 1);
    EXPECT_EQ(particles[particle_at(102, 41)].type, STKM);
    const float legs[16] = {101, 47, 101, 47, 99, 53, 99, 53, 103, 47, 103, 47, 105, 53, 105, 53};
    EXPECT_EQ(stickman[2], 1.0f);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(stickman[3 + k], legs[k]) << k;
}

TEST_F(SavePasteTest, ReplacingLoadKeepsTheSavedFigureEvenIfOneExisted) {
    put_particle(0, STKM, 30, 30);
    stickman_present = 1;
    Body b(1, 1);
    b.types[0] = STKM;
    particle_sections(b, 1, {}, {});
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_count(), 1);
    EXPECT_EQ(particles[particle_at(0, 0)].type, STKM);
    EXPECT_EQ(stickman_present, 1);
}

TEST_F(SavePasteTest, SignsBeyondSixteenAreDroppedAndOffWorldAnchorsToo) {
    for (int i = 0; i < 14; ++i) put_sign(i, i, 0, 0, "old");
    Body b(1, 1);
    particle_sections(b, 0, {}, {});
    b.tail.push_back(5);
    auto add_sign = [&](int dx, int dy, const std::string& text) {
        std::vector<uint8_t> r = {static_cast<uint8_t>(dx),
                                  static_cast<uint8_t>(dx >> 8),
                                  static_cast<uint8_t>(dy),
                                  static_cast<uint8_t>(dy >> 8),
                                  0,
                                  static_cast<uint8_t>(text.size())};
        r.insert(r.end(), text.begin(), text.end());
        b.tail.insert(b.tail.end(), r.begin(), r.end());
    };
    add_sign(60000, 0, "far away");         // anchor off the world: dropped
    add_sign(1, 1, std::string(255, 'x'));  // the longest text
    add_sign(2, 2, "b");
    add_sign(3, 3, "c");  // no slot left
    add_sign(0, 0, "d");
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 40, 40), SAVE_OK);
    EXPECT_EQ(std::string(sign_table[14].text), std::string(255, 'x'));
    EXPECT_EQ(sign_table[14].text[255], 0);
    EXPECT_EQ(sign_table[14].x, 41);
    EXPECT_STREQ(sign_table[15].text, "b");
    EXPECT_EQ(sign_table[15].y, 42);
    for (int i = 0; i < 14; ++i) EXPECT_STREQ(sign_table[i].text, "old");
}

TEST_F(SavePasteTest, ParticleMapAndFreeListAreConsistentAfterwards) {
    wall_map[0][1] = WALL_SOLID;
    put_particle(5, DUST, 100, 100);
    Body b(1, 1);
    b.types[0] = WATR;
    b.types[1] = OIL;
    particle_sections(b, 2, {}, {});
    std::vector<uint8_t> save = b.save();
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_map[0][0], pmap_value(0, WATR));
    EXPECT_EQ(particle_map[0][1], pmap_value(1, OIL));
    EXPECT_EQ(particle_map[100][100], pmap_value(5, DUST));
    EXPECT_EQ(particle_map[2][5], PMAP_WALL);
    int free_count = 0;
    for (int i = free_head; i != -1; i = particles[i].life) {
        ASSERT_EQ(particles[i].type, 0);
        ++free_count;
    }
    EXPECT_EQ(free_count, MAX_PARTICLES - 3);
    // Creation works at once, before any frame step.
    EXPECT_EQ(create_particle(-1, 0, 0, DUST), -1);  // taken by the paste
    EXPECT_EQ(create_particle(-1, 5, 2, DUST), -1);  // under the solid wall
    int made = create_particle(-1, 50, 50, DUST);
    EXPECT_GT(made, 1);
    EXPECT_NE(made, 5);
    EXPECT_EQ(particles[0].type, WATR);
    EXPECT_EQ(particles[1].type, OIL);
}

}  // namespace
