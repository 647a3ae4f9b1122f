// Saves that are old, odd or broken: the version rules, the result codes, and the
// world after a refused save (exactly as it was).
#include <gtest/gtest.h>

#include <string>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "store/save.h"

namespace {

// Builds saves by hand with craft_save, each one old, odd or cut, and feeds them to save_decode to
// check the result code and the state of the global world. three_particles supplies the smallest
// useful body, and the tests change its header, one byte or its length so that a chosen stage of
// decoding is reached. Because the world lives in globals shared by the tests, it is reset before
// each test and again between table rows. WorldCopy snapshots those globals and paint_world fills
// them, so a refused save can be compared with the world before it. The last test cuts a real
// encoded save at many lengths, first the packed bytes and then the unpacked body.
class SaveErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// A 1 x 1 cell body: no walls, a SPRK at pixel 0, a LAVA at pixel 1, a CLNE at pixel
// 2, then velocities and life, the optional temperatures and the carried bytes given.
std::vector<uint8_t> three_particles(bool temperatures, const std::vector<uint8_t>& carried) {
    // The single wall byte is 0, so no fan bytes follow and the types start at offset 1.
    std::vector<uint8_t> b = {0};
    // One cell is 4 x 4 pixels, hence 16 type bytes; 0 marks an empty pixel, which has no bytes in
    // the later sections.
    std::vector<uint8_t> types(16, 0);
    types[0] = SPRK;
    types[1] = LAVA;
    types[2] = CLNE;
    b.insert(b.end(), types.begin(), types.end());
    // Velocity bytes decode as (byte - 127) / 16, so 127 is standing still.
    for (int k = 0; k < 3; ++k) b.insert(b.end(), {127, 127});
    // Life is stored divided by 4: the 2 given to LAVA must come back as 8.
    b.insert(b.end(), {1, 2, 3});
    if (temperatures) b.insert(b.end(), {30, 30, 30});
    // The body holds no count of carried bytes. Their number must match what the header's version
    // and the types call for, or the bytes after them are read as something else.
    b.insert(b.end(), carried.begin(), carried.end());
    return b;
}

// Each row pairs a header with the body layout that header implies. In the version 21 row the
// carried bytes {4, 9} go to SPRK and CLNE, and LAVA, which has no byte there, must end with 0;
// from version 34 on the same body needs a third byte for LAVA.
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
        // Joins both header values into one number for the failure message: version 41 with byte 2
        // shows as 412.
        SCOPED_TRACE(c.version * 10 + c.compat_byte);
        world_reset();
        // The starting mode differs between rows so that a mode that was set can be told from one
        // left alone: the version 34 row starts at 1 and must end at 0, the last row starts at 1
        // and must keep it.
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
            // The stored byte 30 stands for 30 * 14 - 273 = 147.
            EXPECT_EQ(temperature_of(particle_at(1, 0)), 30 * 14 - 273.0f);
        } else {
            // Without a temperature section each particle gets the initial temperature of its
            // element.
            EXPECT_EQ(temperature_of(particle_at(0, 0)), elements[SPRK].initial_temperature);
            EXPECT_EQ(temperature_of(particle_at(1, 0)), elements[LAVA].initial_temperature);
            EXPECT_EQ(temperature_of(particle_at(2, 0)), elements[CLNE].initial_temperature);
        }
        EXPECT_EQ(lava.life, 8);
    }
}

TEST_F(SaveErrorsTest, BodyEndingAfterTheCarriedTypesHasNoSigns) {
    // Placed beforehand to show that a replacing load clears old signs even when the save has no
    // sign section.
    put_sign(0, 5, 5, 0, "gone");
    std::vector<uint8_t> save = craft_save(CraftedHeader{}, three_particles(true, {4, 5, 9}));
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_count(), 3);
    for (const SignRecord& s : sign_table) EXPECT_EQ(s.text[0], 0);
}

// 32 bytes, by offset: wall 0, types 1 to 16, velocities 17 to 22, life 23 to 25, temperatures 26
// to 28, carried types 29 to 31. The tests below choose their cuts and changed bytes from this
// layout, so a change here moves them all.
std::vector<uint8_t> valid_body() { return three_particles(true, {4, 5, 9}); }

TEST_F(SaveErrorsTest, ResultCodes) {
    std::vector<uint8_t> good = craft_save(CraftedHeader{}, valid_body());
    auto with = [](CraftedHeader h, std::vector<uint8_t> body) { return craft_save(h, body); };
    CraftedHeader wide, high, cell, too_new, huge, short_announced;
    // The world is 153 x 96 cells, so 154 wide and 97 high are each one too many.
    wide.bw = 154;
    high.bh = 97;
    cell.cell_size = 8;
    too_new.version = 42;
    huge.announced = SAVE_MAX_BODY + 1;
    // The body really unpacks to 32 bytes, more than the 10 the header admits.
    short_announced.announced = 10;
    std::vector<uint8_t> bad_id = valid_body();
    // Offset 0 is the wall, so this changes the type of pixel 0.
    bad_id[1] = 58;
    std::vector<uint8_t> broken_stream = good;
    // The header takes 12 bytes, so this damages the ninth byte of the bzip2 stream.
    broken_stream[20] ^= 0x55;
    std::vector<uint8_t> damaged_new = with(too_new, valid_body());
    // Leaves the header and 8 bytes of stream. The expected code is still SAVE_TOO_NEW, so the
    // version has to be judged before the stream is unpacked.
    damaged_new.resize(20);
    std::vector<uint8_t> magic = good;
    magic[2] = 'c';
    const std::vector<uint8_t> vb = valid_body();
    // Shortens the body before packing, so the stream is whole and the announced length agrees
    // with it; only the missing section is wrong. For example, cut(20) keeps the types and 3 of
    // the 6 velocity bytes.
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
        // There is no reset in between: the valid save is pasted over the world it has just
        // loaded.
        EXPECT_EQ(save_decode(c.save.data(), c.save.size(), 0, 8, 8), c.result) << c.name << " (paste)";
    }
}

TEST_F(SaveErrorsTest, FanAndSignSectionsMustBeComplete) {
    std::vector<uint8_t> fan = {WALL_FAN, 130};  // fan x, but no fan y
    std::vector<uint8_t> sign_cut = valid_body();
    sign_cut.insert(sign_cut.end(), {1, 0, 0, 0, 0, 0});  // a record needs six bytes
    // The record is complete and promises 5 letters of text, but only 2 follow.
    std::vector<uint8_t> text_cut = valid_body();
    text_cut.insert(text_cut.end(), {1, 0, 0, 0, 0, 0, 5, 'a', 'b'});
    for (const auto& body : {fan, sign_cut, text_cut}) {
        std::vector<uint8_t> save = craft_save(CraftedHeader{}, body);
        EXPECT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_DAMAGED);
    }
}

// Everything a load may change, copied byte for byte.
struct WorldCopy {
    // The tables one after another, in the order take() adds them.
    std::vector<uint8_t> bytes;
    int head, compat, figure;  // free_head, compat_mode, stickman_present

    static WorldCopy take() {
        WorldCopy c{{}, ::free_head, ::compat_mode, ::stickman_present};
        auto add = [&c](const void* p, std::size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            c.bytes.insert(c.bytes.end(), b, b + n);
        };
        // sizeof covers a whole table only because these are arrays; a table turned into a pointer
        // would be copied by its first few bytes without an error.
        add(particles, sizeof particles);
        add(particle_temperature, sizeof particle_temperature);
        add(particle_map, sizeof particle_map);
        add(wall_map, sizeof wall_map);
        add(wall_charge, sizeof wall_charge);
        add(air_vx, sizeof air_vx);
        add(air_vy, sizeof air_vy);
        add(air_pressure, sizeof air_pressure);
        add(fan_vx, sizeof fan_vx);
        add(fan_vy, sizeof fan_vy);
        add(sign_table, sizeof sign_table);
        add(stickman, sizeof stickman);
        return c;
    }
    // Compares the bytes and the three numbers, so a table missing from take() would go unnoticed
    // here.
    bool operator==(const WorldCopy&) const = default;
};

// A world with something in every part a load touches.
void paint_world() {
    put_particle(3, DUST, 50, 50);
    // Pixel (2, 1) lies in cell (0, 0), as does the fan below, so even a 1 x 1 save pasted at 0, 0
    // covers things already there.
    put_particle(7, WATR, 2, 1).vx = 1.5f;
    put_particle(9, STKM, 100, 40);
    stickman_present = 1;
    // Sixteen different values, 90 to 105, so that a cleared or shifted entry shows in the
    // comparison.
    for (int k = 0; k < 16; ++k) stickman[3 + k] = static_cast<float>(90 + k);
    wall_map[20][20] = WALL_SOLID;
    wall_map[0][0] = WALL_FAN;
    fan_vx[0][0] = 0.5f;
    wall_charge[20][20] = 7;
    air_vx[5][5] = 1.25f;
    air_vy[5][6] = -2.0f;
    air_pressure[6][6] = 30.0f;
    put_sign(2, 10, 10, 1, "old");
    compat_mode = 1;
}

// The rows fail at different stages, from the header to the text of the last sign. Whatever was
// already read by then, nothing of it may show in the world.
TEST_F(SaveErrorsTest, RefusedSaveLeavesTheWorldUntouched) {
    std::vector<uint8_t> good = craft_save(CraftedHeader{}, valid_body());
    CraftedHeader cell, short_announced, old_cell;
    cell.cell_size = 8;
    short_announced.announced = 10;
    old_cell.version = 30;  // would turn compatibility mode on
    old_cell.cell_size = 5;
    std::vector<uint8_t> broken_stream = good;
    broken_stream[20] ^= 0x55;
    std::vector<uint8_t> bad_id = valid_body();
    bad_id[1] = 58;
    // 272 bytes: 16 walls and 256 types. The last one is pixel (15, 15).
    std::vector<uint8_t> late_bad_id(16 + 16 * 16, 0);  // 4 x 4 cells: walls, then types
    late_bad_id[0] = WALL_LIQUID;
    late_bad_id[16 + 3] = WATR;
    late_bad_id.back() = 60;  // the last pixel, after a particle was already read
    CraftedHeader wide4;
    wide4.bw = 4;
    wide4.bh = 4;
    std::vector<uint8_t> walls_then_cut = {WALL_LIQUID};  // a wall and a particle, no velocity
    walls_then_cut.resize(17, 0);
    walls_then_cut[1] = WATR;
    std::vector<uint8_t> sign_text_cut = valid_body();
    // Everything before the sign is valid, so this fails only after walls, particles and
    // temperatures have been read.
    sign_text_cut.insert(sign_text_cut.end(), {1, 0, 0, 0, 0, 0, 5, 'a', 'b'});
    const std::vector<uint8_t> vb = valid_body();

    struct Case {
        const char* name;
        std::vector<uint8_t> save;
        int result;
    } cases[] = {
        {"truncated stream", std::vector<uint8_t>(good.begin(), good.end() - 10), SAVE_DAMAGED},
        {"broken stream", broken_stream, SAVE_DAMAGED},
        {"body shorter than announced", craft_save(short_announced, vb), SAVE_DAMAGED},
        {"body shorter than the walls", craft_save(CraftedHeader{}, {}), SAVE_DAMAGED},
        {"velocities cut after a wall", craft_save(CraftedHeader{}, walls_then_cut), SAVE_DAMAGED},
        {"temperatures cut", craft_save(CraftedHeader{}, {vb.begin(), vb.begin() + 27}), SAVE_DAMAGED},
        {"element id 58", craft_save(CraftedHeader{}, bad_id), SAVE_DAMAGED},
        {"element id 60 on the last pixel", craft_save(wide4, late_bad_id), SAVE_DAMAGED},
        {"sign text cut", craft_save(CraftedHeader{}, sign_text_cut), SAVE_DAMAGED},
        {"cell size 8", craft_save(cell, vb), SAVE_DOES_NOT_FIT},
        {"old version, cell size 5", craft_save(old_cell, vb), SAVE_DOES_NOT_FIT},
    };
    for (const Case& c : cases) {
        for (int replace : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? " (replace)" : " (paste)"));
            world_reset();
            paint_world();
            // Must come after painting and before decoding, since the comparison is with the
            // painted world.
            const WorldCopy before = WorldCopy::take();
            EXPECT_EQ(save_decode(c.save.data(), c.save.size(), replace, 0, 0), c.result);
            EXPECT_TRUE(WorldCopy::take() == before);
        }
    }

    // A valid save over the same world still replaces it.
    world_reset();
    paint_world();
    ASSERT_EQ(save_decode(good.data(), good.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(compat_mode, 0);
    EXPECT_EQ(particle_count(), 3);
    // The painted world also held three particles, so the count alone would not prove the
    // replacement; the type at this pixel does.
    EXPECT_EQ(particles[particle_at(1, 0)].type, LAVA);
    EXPECT_EQ(wall_map[20][20], 0);
    EXPECT_EQ(air_pressure[6][6], 0.0f);
    EXPECT_EQ(sign_table[2].text[0], 0);
    // The painted figure goes with the old world, and the save holds no STKM to bring one back.
    EXPECT_EQ(stickman_present, 0);
}

TEST_F(SaveErrorsTest, EveryTruncationIsRefusedSafely) {
    // One particle of each element id, so the body includes those that carry a type.
    for (int t = 1; t < ELEMENT_COUNT; ++t) put_particle(t, t, static_cast<float>(t), 3.0f);
    put_sign(0, 1, 1, 1, "sign");
    std::vector<uint8_t> save = save_encode(0, 0, 64, 8);
    ASSERT_FALSE(save.empty());
    // Every cut of the header and the stream's start, then a sample of the rest.
    for (std::size_t n = 0; n < save.size(); n += n < 64 ? 1 : 7) {
        // The loop ends before the full size, so each length tried lacks at least one byte of the
        // stream.
        EXPECT_EQ(save_decode(save.data(), n, 1, 0, 0), SAVE_DAMAGED) << n;
    }
    // The second round cuts the unpacked body and packs it again. The stream and announced length
    // are then correct, and only the checks on each section can refuse the save.
    std::vector<uint8_t> body = body_of(save);
    // Starts after the 32 wall bytes. Steps of 5 shrink to 1 for the last 40 bytes, which makes
    // sure the one acceptable cut is tried: the sign section is 11 bytes, a count, a 6-byte record
    // and the 4 letters of "sign".
    for (std::size_t n = 16 * 2; n < body.size(); n += body.size() - n <= 40 ? 1 : 5) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + static_cast<long>(n));
        CraftedHeader h;
        // The encoded area of 64 x 8 pixels is 16 x 2 cells, and the header must say the same for
        // the body to be read correctly.
        h.bw = 16;
        h.bh = 2;
        std::vector<uint8_t> s = craft_save(h, cut);
        int rc = save_decode(s.data(), s.size(), 1, 0, 0);
        // Cut right before the sign section, the save is complete without signs.
        EXPECT_EQ(rc, n == body.size() - 11 ? SAVE_OK : SAVE_DAMAGED) << n;
    }
}

}  // namespace
