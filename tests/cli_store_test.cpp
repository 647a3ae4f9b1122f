// tevrin-cli info and thumb on real files: the JSON description of a save, thumbnails
// of saves and of thumbnail files, and the errors for missing and damaged input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "save_fixtures.h"
#include "sim/elements.h"
#include "store/save_file.h"
#include "store/thumb.h"

namespace {

// Runs the built command-line program through the shell on files in the temporary folder, then
// checks its exit status, both output streams and the pictures it makes. The fixture resets the
// world and picks a file prefix; a test then fills the world, writes it out with the store
// functions and passes the paths to the program. The results are compared with fixed values or
// with a picture rendered in the test process from the same world. Each test removes its own files
// at the end.
struct CliRun {
    int status;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so a picture that was not written fails the
// comparison. Binary mode keeps the PPM bytes as they are.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class CliStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        // A file name prefix, not a folder: the process id keeps test processes running at the
        // same time from overwriting each other's files.
        dir = ::testing::TempDir() + "tevrin_cli_" + std::to_string(::getpid()) + "_";
    }
    std::string path(const char* name) const { return dir + name; }

    CliRun cli(const std::string& arguments) const {
        std::string out = path("stdout"), err = path("stderr");
        // Only the redirections are quoted here, so callers put quotes round the paths in their
        // arguments.
        std::string command =
            std::string(TEVRIN_CLI_PATH) + " " + arguments + " >'" + out + "' 2>'" + err + "'";
        int rc = std::system(command.c_str());
        CliRun r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
        std::remove(out.c_str());
        std::remove(err.c_str());
        return r;
    }

    // A small world: three DUST, two WATR, a fan cell, a CLNE and a Cyrillic sign.
    void build_world() {
        for (int k = 0; k < 3; ++k) put_particle(k, DUST, static_cast<float>(10 + k), 20.0f);
        put_particle(3, WATR, 30, 30);
        put_particle(4, WATR, 31, 30);
        put_particle(5, CLNE, 40, 40).carried_type = WATR;
        wall_map[2][3] = WALL_FAN;
        wall_map[2][4] = WALL_SOLID;
        put_sign(0, 100, 50, 1, "\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in CP1251
    }

    // The PPM file that write_ppm makes of a 626-wide picture's top-left w x h.
    static std::string ppm_of(const uint32_t* pixels, int w, int h) {
        std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = pixels[y * SCREEN_W + x];
                // The casts keep the low 8 bits: 0x123456 gives 0x12, 0x34 and 0x56.
                s += static_cast<char>(p >> 16);
                s += static_cast<char>(p >> 8);
                s += static_cast<char>(p);
            }
        return s;
    }

    std::string dir;
};

TEST_F(CliStoreTest, InfoDescribesARealSave) {
    build_world();
    std::string save = path("world.save");
    ASSERT_TRUE(save_write_file(save.c_str()));
    CliRun r = cli("info '" + save + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["header"]["version"], 41);
    EXPECT_EQ(j["header"]["cell_size"], 4);
    EXPECT_EQ(j["header"]["width_cells"], 153);
    EXPECT_EQ(j["header"]["height_cells"], 96);
    EXPECT_EQ(j["header"]["compat_mode"], 0);
    EXPECT_EQ(j["particles"], 6);
    EXPECT_EQ(j["elements"]["DUST"], 3);
    EXPECT_EQ(j["elements"]["WATR"], 2);
    EXPECT_EQ(j["elements"]["CLNE"], 1);
    EXPECT_EQ(j["elements"].size(), 3u);
    // The 153 x 96 cells take one byte each, 14688; types take one byte for each of the 612 x 384
    // pixels, 235008; velocities take two bytes for each of the 6 particles.
    EXPECT_EQ(j["sections"]["walls"], 14688);
    EXPECT_EQ(j["sections"]["fan_vx"], 1);
    EXPECT_EQ(j["sections"]["types"], 235008);
    EXPECT_EQ(j["sections"]["velocities"], 12);
    EXPECT_EQ(j["sections"]["temperature"], 6);
    EXPECT_EQ(j["sections"]["carried_type"], 1);
    EXPECT_EQ(j["sections"]["signs"], 1 + 6 + 6);
    int body = j["header"]["body_length"];
    EXPECT_EQ(body, 14688 + 2 + 235008 + 12 + 6 + 6 + 1 + 13);
    // The world holds the text in CP1251 and the JSON gives it in UTF-8, so this also checks the
    // conversion.
    EXPECT_EQ(j["signs"][0]["text"], "Привет");
    EXPECT_EQ(j["signs"][0]["x"], 100);
    std::remove(save.c_str());
}

TEST_F(CliStoreTest, ThumbOfASaveEqualsTheWorldsThumbnail) {
    build_world();
    for (int cy = 10; cy < 30; ++cy)
        for (int cx = 10; cx < 40; ++cx) wall_map[cy][cx] = WALL_SOLID;
    std::string save = path("thumb.save"), out = path("thumb.ppm");
    ASSERT_TRUE(save_write_file(save.c_str()));
    std::vector<uint8_t> raw = thumb_encode(false);
    static uint32_t picture[SCREEN_W * SCREEN_H];
    // Scale 4 maps 612 x 384 world pixels to 153 x 96, drawn in the top left corner of the
    // screen-wide buffer; the flag false matches the unpacked bytes.
    ASSERT_EQ(thumb_render(raw.data(), raw.size(), false, picture, 0, 0, 4), THUMB_OK);

    CliRun r = cli("thumb '" + save + "' --scale 4 '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(out), ppm_of(picture, 153, 96));
    std::remove(save.c_str());
    std::remove(out.c_str());
}

TEST_F(CliStoreTest, ThumbOfAThumbnailFile) {
    build_world();
    std::string thumb = path("world.thumb"), out = path("file.ppm");
    std::vector<uint8_t> packed = thumb_encode(true);
    ASSERT_TRUE(write_file_bytes(thumb.c_str(), packed));
    static uint32_t picture[SCREEN_W * SCREEN_H];
    ASSERT_EQ(thumb_render(packed.data(), packed.size(), true, picture, 0, 0, 6), THUMB_OK);
    // The option stands before the input here and after it in the save test, and both must work.
    // Scale 6 gives 612 / 6 = 102 by 384 / 6 = 64.
    CliRun r = cli("thumb --scale 6 '" + thumb + "' '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(out), ppm_of(picture, 102, 64));
    std::remove(thumb.c_str());
    std::remove(out.c_str());
}

TEST_F(CliStoreTest, ErrorsGiveTheMeaningAndStatusTwo) {
    build_world();
    std::string save = path("bad.save"), thumb = path("bad.thumb"), newer = path("new.save");
    std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
    // Copied before the version byte changes below, so this half file fails for its missing data
    // and not for its version.
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + bytes.size() / 2);
    ASSERT_TRUE(write_file_bytes(save.c_str(), damaged));
    // Byte 4 holds the version; 42 is one more than the 41 that the info test expects.
    bytes[4] = 42;
    ASSERT_TRUE(write_file_bytes(newer.c_str(), bytes));
    std::vector<uint8_t> packed = thumb_encode(true);
    packed[4] = 59;
    ASSERT_TRUE(write_file_bytes(thumb.c_str(), packed));
    std::string missing = path("missing.save"), out = path("never.ppm");

    struct Case {
        std::string arguments;
        const char* meaning;
    } cases[] = {
        {"info '" + missing + "'", "cannot read"},
        {"info '" + save + "'", "damaged"},
        {"info '" + newer + "'", "newer version"},
        {"thumb '" + missing + "' '" + out + "'", "cannot read"},
        {"thumb '" + save + "' '" + out + "'", "damaged"},
        {"thumb '" + thumb + "' '" + out + "'", "newer version"},
        {"info", "usage"},
        {"thumb '" + save + "'", "usage"},
        {"thumb '" + save + "' --scale 0 '" + out + "'", "--scale"},
        {"thumb '" + save + "' --scale x '" + out + "'", "--scale"},
    };
    for (const Case& c : cases) {
        CliRun r = cli(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        // Both --scale cases name the damaged save, so the message must be about the option even
        // though the input is bad too.
        EXPECT_NE(r.err.find(c.meaning), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.arguments;
    }
    // This is the output path in the five thumb cases that give one, and a failed run must not
    // leave a file there.
    EXPECT_FALSE(std::ifstream(out).good());
    std::remove(save.c_str());
    std::remove(thumb.c_str());
    std::remove(newer.c_str());
}

}  // namespace
