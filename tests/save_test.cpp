// Round trips through the save format: what a save keeps of the world and how it
// rounds it, the header, and bzip2 compatibility of the body in both directions.
#include "store/save.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "store/save_file.h"

namespace {

// Fills the global world, encodes it with save_encode, and checks either the bytes or the world
// that save_decode rebuilds from them. Round trips reset the world between the two calls, so what
// is found afterwards must come from the save. Expected values allow for the format's coarse steps
// in velocity, life and temperature. Byte-level tests unpack the body with body_of and index it in
// its fixed order: walls, fan velocities, types, then the particle fields. The last tests go
// through real files and the bzip2 command.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
};

// The temperature that survives a save: steps of 14 degrees above -273, cut down to a whole step
// and limited to one byte. For example 22 gives 295 / 14 = 21 and comes back as 21 * 14 - 273 = 21
// degrees.
float stored_temperature(float t) {
    int b = static_cast<int>((t + 273.0f) / 14.0f);
    return static_cast<float>(std::clamp(b, 0, 255) * 14 - 273);
}

// Every element 1..57 in a row at y = 100, with fields derived from its id, plus walls
// of every code, fans with velocities and signs.
void build_rich_world() {
    for (int t = 1; t < ELEMENT_COUNT; ++t) {
        // Slots are spaced three apart from 1003 on, so the particles do not sit at the start of
        // the array. Velocities, life and temperature stay within what their bytes can hold for
        // each id, so only rounding changes them.
        Particle& p = put_particle(1000 + 3 * t, t, static_cast<float>(10 * t), 100.0f);
        p.vx = 0.25f * (t % 9) - 1.0f;
        p.vy = -0.3f * (t % 5) + 0.5f;
        p.life = 3 * t + 1;
        temperature_of(1000 + 3 * t) = -260.0f + 61.3f * t;
        p.carried_type = 0;
    }
    // These three elements have a carried byte in the save; the rest keep the 0 set above.
    particles[1000 + 3 * CLNE].carried_type = WATR;
    particles[1000 + 3 * SPRK].carried_type = METL;
    particles[1000 + 3 * LAVA].carried_type = STNE;
    // Codes go into every second column, which leaves empty cells between them to show a wall
    // written one column off.
    for (int code = 1; code <= 13; ++code) wall_map[40][code * 2] = static_cast<uint8_t>(code);
    wall_map[50][10] = WALL_FAN;
    // Fan velocities are stored in steps of 1/64 around 127: 0.5 becomes 127 + 32 = 159 and -1.25
    // becomes 127 - 80 = 47. Both are whole steps, so they come back exactly.
    fan_vx[50][10] = 0.5f;
    fan_vy[50][10] = -1.25f;
    wall_map[50][11] = WALL_FAN;
    fan_vx[50][11] = -3.0f;  // beyond the byte's range: clamps to (0 - 127) / 64
    fan_vy[50][11] = 0.0f;
    put_sign(0, 20, 30, 1, "hello");
    put_sign(3, 600, 380, 2, "{t}");
}

TEST_F(SaveTest, RichWorldComesBack) {
    build_rich_world();
    compat_mode = 1;
    // Copies are needed because the reset below wipes the originals. They are indexed by element
    // id, and entry 0 is neither filled nor read.
    Particle before[ELEMENT_COUNT];
    float temperature_before[ELEMENT_COUNT];
    for (int t = 1; t < ELEMENT_COUNT; ++t) {
        before[t] = particles[1000 + 3 * t];
        temperature_before[t] = temperature_of(1000 + 3 * t);
    }

    std::vector<uint8_t> save = save_encode(0, 0, SIM_W, SIM_H);
    ASSERT_FALSE(save.empty());
    world_reset();
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);

    EXPECT_EQ(compat_mode, 1);
    for (int code = 1; code <= 13; ++code) EXPECT_EQ(wall_map[40][code * 2], code);
    EXPECT_EQ(wall_map[40][1], 0);
    EXPECT_FLOAT_EQ(fan_vx[50][10], 0.5f);
    EXPECT_FLOAT_EQ(fan_vy[50][10], -1.25f);
    EXPECT_FLOAT_EQ(fan_vx[50][11], -127.0f / 64.0f);
    EXPECT_FLOAT_EQ(fan_vy[50][11], 0.0f);

    EXPECT_EQ(particle_count(), ELEMENT_COUNT - 1);
    for (int t = 1; t < ELEMENT_COUNT; ++t) {
        SCOPED_TRACE(elements[t].name);
        // Looked up by position, as a loaded particle need not return to the slot it had.
        int i = particle_at(10 * t, 100);
        ASSERT_GE(i, 0);
        const Particle& p = particles[i];
        EXPECT_EQ(p.type, t);
        EXPECT_EQ(p.x, 10.0f * t);
        EXPECT_EQ(p.y, 100.0f);
        // One step of the velocity byte is 1/16, so the rounding error may not exceed that.
        EXPECT_LE(std::fabs(p.vx - before[t].vx), 1.0f / 16);
        EXPECT_LE(std::fabs(p.vy - before[t].vy), 1.0f / 16);
        // Life is kept in units of 4 and rounded up: 7 becomes (7 + 3) / 4 * 4 = 8, while 4 stays
        // 4.
        EXPECT_EQ(p.life, (before[t].life + 3) / 4 * 4);
        EXPECT_EQ(temperature_of(i), stored_temperature(temperature_before[t]));
        int carried = (t == CLNE || t == SPRK || t == LAVA) ? before[t].carried_type : 0;
        EXPECT_EQ(p.carried_type, carried);
    }
    EXPECT_STREQ(sign_table[0].text, "hello");
    EXPECT_EQ(sign_table[0].x, 20);
    EXPECT_EQ(sign_table[0].y, 30);
    EXPECT_EQ(sign_table[0].justify, 1);
    EXPECT_STREQ(sign_table[1].text, "{t}");  // signs fill the first free slots
    EXPECT_EQ(sign_table[1].x, 600);
    EXPECT_EQ(sign_table[1].y, 380);
    EXPECT_EQ(sign_table[1].justify, 2);
    EXPECT_EQ(sign_table[2].text[0], 0);
}

TEST_F(SaveTest, HeaderAndSnappedRectangle) {
    wall_map[1][1] = WALL_SOLID;
    // Pixels 5..13 across and 6..14 down both touch cells 1..3, so the save grows to whole cells.
    // The wall in cell (1, 1) therefore becomes the first body byte.
    std::vector<uint8_t> save = save_encode(5, 6, 9, 9);  // cells (1, 1), 3 x 3
    ASSERT_GE(save.size(), 16u);
    EXPECT_EQ(save[0], 'f');
    EXPECT_EQ(save[1], 'u');
    EXPECT_EQ(save[2], 'C');
    EXPECT_EQ(save[3], 0);
    EXPECT_EQ(save[4], 41);
    EXPECT_EQ(save[5], 4);
    EXPECT_EQ(save[6], 3);
    EXPECT_EQ(save[7], 3);
    std::vector<uint8_t> body = body_of(save);
    // 9 wall bytes, 144 type bytes, the sign count.
    ASSERT_EQ(body.size(), 9u + 144u + 1u);
    // Bytes 8 to 11 hold the size of the unpacked body, lowest byte first.
    EXPECT_EQ(save[8] | save[9] << 8 | save[10] << 16 | save[11] << 24, static_cast<int>(body.size()));
    EXPECT_EQ(body[0], WALL_SOLID);
}

TEST_F(SaveTest, RectanglesOutsideTheWorldAreRefused) {
    EXPECT_TRUE(save_encode(0, 0, 0, 10).empty());
    EXPECT_TRUE(save_encode(-4, 0, 8, 8).empty());
    // Eight pixels from x = 608 run past the right edge, while the last check shows that the 4 x 4
    // cell in the bottom right corner is still accepted.
    EXPECT_TRUE(save_encode(608, 0, 8, 8).empty());
    EXPECT_TRUE(save_encode(0, 0, SIM_W, SIM_H + 1).empty());
    EXPECT_FALSE(save_encode(608, 380, 4, 4).empty());
}

TEST_F(SaveTest, TemperatureBytesAtTheEnds) {
    put_particle(0, METL, 0, 0);
    temperature_of(0) = 3500.0f;
    put_particle(1, METL, 1, 0);
    temperature_of(1) = -273.0f;
    std::vector<uint8_t> save = save_encode(0, 0, 4, 4);
    std::vector<uint8_t> body = body_of(save);
    // walls 1, types 16, velocities 4, life 2, then the two temperatures.
    ASSERT_GE(body.size(), 25u);
    // 3500 degrees would be step 269, which is limited to 255 and loads as 255 * 14 - 273 = 3297.
    // The lowest temperature is step 0 and survives unchanged.
    EXPECT_EQ(body[23], 255);
    EXPECT_EQ(body[24], 0);
    world_reset();
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(temperature_of(particle_at(0, 0)), 3297.0f);
    EXPECT_EQ(temperature_of(particle_at(1, 0)), -273.0f);
}

TEST_F(SaveTest, TwoParticlesOnOnePixelSaveTheHigherIndex) {
    // Both positions round to pixel (2, 2), though cutting off the fraction would separate them.
    // The higher slot is filled first, so the order of placing cannot be what decides the winner.
    put_particle(7, WATR, 2.3f, 1.9f).life = 40;
    put_particle(3, DUST, 1.6f, 2.2f).life = 8;
    std::vector<uint8_t> save = save_encode(0, 0, 4, 4);
    world_reset();
    ASSERT_EQ(save_decode(save.data(), save.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_count(), 1);
    const Particle& p = particles[particle_at(2, 2)];
    EXPECT_EQ(p.type, WATR);
    EXPECT_EQ(p.life, 40);
}

TEST_F(SaveTest, QuantisationTable) {
    struct Case {
        float v;
        int velocity_byte;
        int fan_byte;
    } cases[] = {
        {0.0f, 127, 127},   {1.0f, 143, 191}, {-1.0f, 111, 63},
        {100.0f, 255, 255}, {-100.0f, 0, 0},  {NAN, 0, 0},
    };
    // The same speed is tried as particle and fan velocity: 1.0 gives 127 + 16 = 143 and 127 + 64
    // = 191. Large values stop at 0 or 255, and NAN must give 0.
    for (const Case& c : cases) {
        world_reset();
        put_particle(0, DUST, 0, 0).vx = c.v;
        wall_map[0][0] = WALL_FAN;
        fan_vx[0][0] = c.v;
        std::vector<uint8_t> body = body_of(save_encode(0, 0, 4, 4));
        ASSERT_GE(body.size(), 20u);
        EXPECT_EQ(body[1], c.fan_byte) << c.v;            // fan x after the one wall byte
        EXPECT_EQ(body[3 + 16], c.velocity_byte) << c.v;  // vx after the types
    }
}

// Runs a shell command; returns its exit status.
int run(const std::string& command) {
    int rc = std::system(command.c_str());
    // A command that did not exit by itself, such as one ended by a signal, gives -1 and so cannot
    // pass for success.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<uint8_t> read_all(const std::string& path) {
    // A file that cannot be opened reads as an empty vector, so callers see a mismatch in content
    // and not an error.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string temp_path(const char* name) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    return ::testing::TempDir() + "tevrin_" + std::to_string(::getpid()) + "_" + name;
}

TEST_F(SaveTest, BodyIsAPlainBzip2StreamForTheBzip2Command) {
    build_rich_world();
    std::vector<uint8_t> save = save_encode(0, 0, SIM_W, SIM_H);
    ASSERT_FALSE(save.empty());
    std::string stream = temp_path("stream.bz2"), plain = temp_path("stream");
    // The compressed stream starts right after the 12 header bytes; with those left in front, the
    // command would not recognise it.
    ASSERT_TRUE(write_file_bytes(stream.c_str(), std::vector<uint8_t>(save.begin() + 12, save.end())));
    ASSERT_EQ(run("bzip2 -dc '" + stream + "' > '" + plain + "'"), 0);
    EXPECT_EQ(read_all(plain), body_of(save));
    std::remove(stream.c_str());
    std::remove(plain.c_str());
}

TEST_F(SaveTest, BodyCompressedByTheBzip2CommandLoads) {
    build_rich_world();
    std::vector<uint8_t> save = save_encode(0, 0, SIM_W, SIM_H);
    std::vector<uint8_t> body = body_of(save);
    std::string plain = temp_path("body"), stream = temp_path("body.bz2");
    ASSERT_TRUE(write_file_bytes(plain.c_str(), body));
    ASSERT_EQ(run("bzip2 -c -9 '" + plain + "' > '" + stream + "'"), 0);
    // The original header can be reused because the body is the same before compression, so its
    // stored size still holds even if the compressed length differs.
    std::vector<uint8_t> foreign(save.begin(), save.begin() + 12);
    std::vector<uint8_t> compressed = read_all(stream);
    foreign.insert(foreign.end(), compressed.begin(), compressed.end());
    world_reset();
    ASSERT_EQ(save_decode(foreign.data(), foreign.size(), 1, 0, 0), SAVE_OK);
    EXPECT_EQ(particle_count(), ELEMENT_COUNT - 1);
    EXPECT_EQ(particles[particle_at(10 * WATR, 100)].type, WATR);
    EXPECT_STREQ(sign_table[0].text, "hello");
    std::remove(stream.c_str());
    std::remove(plain.c_str());
}

TEST_F(SaveTest, FileHelpersRoundTrip) {
    build_rich_world();
    std::string path = temp_path("world.save");
    ASSERT_TRUE(save_write_file(path.c_str()));
    world_reset();
    EXPECT_EQ(save_load_file(path.c_str()), SAVE_OK);
    EXPECT_EQ(particle_count(), ELEMENT_COUNT - 1);
    // A path that does not exist must be reported as an unreadable file, distinct from the result
    // for a successful load.
    EXPECT_EQ(save_load_file((path + ".missing").c_str()), SAVE_UNREADABLE_FILE);
    std::remove(path.c_str());
}

}  // namespace
