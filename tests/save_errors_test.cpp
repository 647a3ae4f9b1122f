// Saves that are old, odd or broken: the version rules, the result codes, and the
// state of the world after a refused or half-read save.
#include <gtest/gtest.h>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "store/save.h"

namespace {

class SaveErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// A 1 x 1 cell body: no walls, a SPRK at pixel 0, a LAVA at pixel 1, a CLNE at pixel
// 2, then velocities and life, the optional temperatures and the carried bytes given.
std::vector<uint8_t> three_particles(bool temperatures, const std::vector<uint8_t>& carried) {
    std::vector<uint8_t> b = {0};
    std::vector<uint8_t> types(16, 0);
    types[0] = SPRK;
    types[1] = LAVA;
    types[2] = CLNE;
    b.insert(b.end(), types.begin(), types.end());
    for (int k = 0; k < 3; ++k) b.insert(b.end(), {127, 127});
    b.insert(b.end(), {1, 2, 3});
    if (temperatures) b.insert(b.end(), {30, 30, 30});
    b.insert(b.end(), carried.begin(), carried.end());
    return b;
}

TEST_F(SaveErrorsTest, VersionRulesForTemperaturesAndCarriedTypes) {
    struct Case {
        int version;
        int compat_byte;
        int compat_before;
        bool temperatures;             // present in the body
        std::vector<uint8_t> carried;  // bytes in the body, in pixel order
        int sprk_carry, lava_carry, clne_carry;
        int compat_after;
    } cases[] = {
        {20, 0, 0, false, {9}, 0, 0, 9, 1},       // only CLNE carries
        {21, 0, 0, false, {4, 9}, 4, 0, 9, 1},    // SPRK too
        {33, 0, 0, false, {4, 9}, 4, 0, 9, 1},    // no temperatures: compat mode on
        {34, 0, 1, true, {4, 5, 9}, 4, 5, 9, 0},  // LAVA too, temperatures present
        {41, 1, 0, true, {4, 5, 9}, 4, 5, 9, 1},
        {41, 2, 0, false, {4, 5, 9}, 4, 5, 9, 0},  // byte 3 = 2: compat untouched
        {41, 7, 1, false, {4, 5, 9}, 4, 5, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 10 + c.compat_byte);
        world_reset();
        compat_mode = c.compat_before;
        CraftedHeader h;
        h.version = c.version;
        h.compat = c.compat_byte;
        std::vector<uint8_t> save = craft_save(h, three_particles(c.temperatures, c.carried));
        ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
        EXPECT_EQ(compat_mode, c.compat_after);
        const Particle& sprk = particles[particle_at(0, 0)];
        const Particle& lava = particles[particle_at(1, 0)];
        const Particle& clne = particles[particle_at(2, 0)];
        EXPECT_EQ(sprk.carried_type, c.sprk_carry);
        EXPECT_EQ(lava.carried_type, c.lava_carry);
        EXPECT_EQ(clne.carried_type, c.clne_carry);
        if (c.temperatures) {
            EXPECT_EQ(lava.temperature, 30 * 14 - 273.0f);
        } else {
            EXPECT_EQ(sprk.temperature, elements[SPRK].initial_temperature);
            EXPECT_EQ(lava.temperature, elements[LAVA].initial_temperature);
            EXPECT_EQ(clne.temperature, elements[CLNE].initial_temperature);
        }
        EXPECT_EQ(lava.life, 8);
    }
}

TEST_F(SaveErrorsTest, BodyEndingAfterTheCarriedTypesHasNoSigns) {
    put_sign(0, 5, 5, 0, "gone");
    std::vector<uint8_t> save = craft_save(CraftedHeader{}, three_particles(true, {4, 5, 9}));
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_count(), 3);
    for (const SignRecord& s : sign_table) EXPECT_EQ(s.text[0], 0);
}

std::vector<uint8_t> valid_body() { return three_particles(true, {4, 5, 9}); }

TEST_F(SaveErrorsTest, ResultCodes) {
    std::vector<uint8_t> good = craft_save(CraftedHeader{}, valid_body());
    auto with = [](CraftedHeader h, std::vector<uint8_t> body) { return craft_save(h, body); };
    CraftedHeader wide, high, cell, too_new, huge, short_announced;
    wide.bw = 154;
    high.bh = 97;
    cell.cell_size = 8;
    too_new.version = 42;
    huge.announced = SAVE_MAX_BODY + 1;
    short_announced.announced = 10;
    std::vector<uint8_t> bad_id = valid_body();
    bad_id[1] = 58;
    std::vector<uint8_t> broken_stream = good;
    broken_stream[20] ^= 0x55;
    std::vector<uint8_t> damaged_new = with(too_new, valid_body());
    damaged_new.resize(20);
    std::vector<uint8_t> magic = good;
    magic[2] = 'c';
    const std::vector<uint8_t> vb = valid_body();
    auto cut = [&](std::size_t n) {
        return with(CraftedHeader{}, std::vector<uint8_t>(vb.begin(), vb.begin() + n));
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> save;
        int result;
    } cases[] = {
        {"valid", good, SAVE_OK},
        {"154 cells wide", with(wide, std::vector<uint8_t>(154 * 16 + 1, 0)), SAVE_DOES_NOT_FIT},
        {"97 cells high", with(high, std::vector<uint8_t>(97 * 16 + 1, 0)), SAVE_DOES_NOT_FIT},
        {"cell size 8", with(cell, valid_body()), SAVE_DOES_NOT_FIT},
        {"version 42", with(too_new, valid_body()), SAVE_TOO_NEW},
        {"version 42, damaged", damaged_new, SAVE_TOO_NEW},
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), SAVE_DAMAGED},
        {"wrong magic", magic, SAVE_DAMAGED},
        {"truncated stream", std::vector<uint8_t>(good.begin(), good.end() - 10), SAVE_DAMAGED},
        {"broken stream", broken_stream, SAVE_DAMAGED},
        {"element id 58", with(CraftedHeader{}, bad_id), SAVE_DAMAGED},
        {"announced above the largest body", with(huge, valid_body()), SAVE_DAMAGED},
        {"announced shorter than the body", with(short_announced, valid_body()), SAVE_DAMAGED},
        {"body shorter than the walls", with(CraftedHeader{}, {}), SAVE_DAMAGED},
        {"types cut", cut(10), SAVE_DAMAGED},
        {"velocities cut", cut(20), SAVE_DAMAGED},
        {"life cut", cut(24), SAVE_DAMAGED},
        {"temperatures cut", cut(27), SAVE_DAMAGED},
        {"carried types cut", cut(vb.size() - 1), SAVE_DAMAGED},
    };
    for (const Case& c : cases) {
        world_reset();
        EXPECT_EQ(save_decode(c.save.data(), c.save.size(), 1, 0, 0), c.result) << c.name;
        EXPECT_EQ(save_decode(c.save.data(), c.save.size(), 0, 8, 8), c.result) << c.name << " (paste)";
    }
}

TEST_F(SaveErrorsTest, FanAndSignSectionsMustBeComplete) {
    std::vector<uint8_t> fan = {WALL_FAN, 130};  // fan x, but no fan y
    std::vector<uint8_t> sign_cut = valid_body();
    sign_cut.insert(sign_cut.end(), {1, 0, 0, 0, 0, 0});  // a record needs six bytes
    std::vector<uint8_t> text_cut = valid_body();
    text_cut.insert(text_cut.end(), {1, 0, 0, 0, 0, 0, 5, 'a', 'b'});
    for (const auto& body : {fan, sign_cut, text_cut}) {
        std::vector<uint8_t> save = craft_save(CraftedHeader{}, body);
        EXPECT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DAMAGED);
    }
}

TEST_F(SaveErrorsTest, ReplaceFailureLeavesAnEmptyWorld) {
    put_particle(3, DUST, 50, 50);
    wall_map[20][20] = WALL_SOLID;
    put_sign(2, 10, 10, 0, "old");
    std::vector<uint8_t> body = {WALL_LIQUID};
    body.resize(17, 0);
    body[1] = WATR;  // its velocity bytes are missing
    CraftedHeader h;
    h.compat = 1;
    std::vector<uint8_t> save = craft_save(h, body);
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DAMAGED);
    EXPECT_EQ(compat_mode, 0);
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(wall_map[0][0], 0);
    EXPECT_EQ(wall_map[20][20], 0);
    EXPECT_EQ(sign_table[2].text[0], 0);
    EXPECT_EQ(particle_map[0][0], 0u);
    EXPECT_EQ(free_head, MAX_PARTICLES - 1);
}

TEST_F(SaveErrorsTest, PasteFailureKeepsWhatWasPastedBefore) {
    put_particle(3, DUST, 50, 50);
    wall_map[20][20] = WALL_SOLID;
    std::vector<uint8_t> body = {WALL_LIQUID};
    body.resize(17, 0);
    body[1] = WATR;
    std::vector<uint8_t> save = craft_save(CraftedHeader{}, body);
    ASSERT_EQ(save_decode(save.data(), save.size(), 0, 0, 0), SAVE_DAMAGED);
    EXPECT_EQ(wall_map[0][0], WALL_LIQUID);
    EXPECT_EQ(wall_map[20][20], WALL_SOLID);
    EXPECT_EQ(particles[particle_at(50, 50)].type, DUST);
    EXPECT_EQ(particles[particle_at(0, 0)].type, WATR);
}

TEST_F(SaveErrorsTest, EarlyFailuresLeaveTheWorldButSetCompatMode) {
    put_particle(3, DUST, 50, 50);
    wall_map[20][20] = WALL_SOLID;
    CraftedHeader h;
    h.version = 30;
    h.cell_size = 5;
    std::vector<uint8_t> save = craft_save(h, valid_body());
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DOES_NOT_FIT);
    EXPECT_EQ(compat_mode, 1);
    EXPECT_EQ(particles[3].type, DUST);
    EXPECT_EQ(wall_map[20][20], WALL_SOLID);
    EXPECT_EQ(particle_map[50][50], pmap_value(3, DUST));

    compat_mode = 0;
    h = CraftedHeader{};
    h.compat = 1;
    save = craft_save(h, valid_body());
    save.resize(save.size() - 5);
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DAMAGED);
    EXPECT_EQ(compat_mode, 1);
    EXPECT_EQ(particles[3].type, DUST);
}

TEST_F(SaveErrorsTest, EveryTruncationIsRefusedSafely) {
    for (int t = 1; t < ELEMENT_COUNT; ++t) put_particle(t, t, static_cast<float>(t), 3.0f);
    put_sign(0, 1, 1, 1, "sign");
    std::vector<uint8_t> save = save_encode(0, 0, 64, 8);
    ASSERT_FALSE(save.empty());
    // Every cut of the header and the stream's start, then a sample of the rest.
    for (std::size_t n = 0; n < save.size(); n += n < 64 ? 1 : 7) {
        EXPECT_EQ(save_decode(save.data(), n, 1, 0, 0), SAVE_DAMAGED) << n;
    }
    std::vector<uint8_t> body = body_of(save);
    for (std::size_t n = 16 * 2; n < body.size(); n += body.size() - n <= 40 ? 1 : 5) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + static_cast<long>(n));
        CraftedHeader h;
        h.bw = 16;
        h.bh = 2;
        std::vector<uint8_t> s = craft_save(h, cut);
        int rc = save_decode(s.data(), s.size(), 1, 0, 0);
        // Cut right before the sign section, the save is complete without signs.
        EXPECT_EQ(rc, n == body.size() - 11 ? SAVE_OK : SAVE_DAMAGED) << n;
    }
}

}  // namespace
