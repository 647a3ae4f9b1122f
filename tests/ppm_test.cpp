// Frame dumps, read back by netpbm's own readers (pnmfile, pnmtoplainpnm).
#include "store/frame_dump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sim/world.h"
#include "tests/working_dir.h"

namespace {

// Output of a shell command; empty if it could not be run.
std::string command_output(const std::string& command) {
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string dump_name(int counter) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.ppm", counter);
    return name;
}

// A PPM file as pnmtoplainpnm reads it: size and 0x00RRGGBB pixels, row by row.
struct PlainImage {
    int w = 0, h = 0, maxval = 0;
    std::vector<uint32_t> pixels;
};

PlainImage read_with_netpbm(const std::string& name) {
    PlainImage image;
    std::istringstream plain(command_output("pnmtoplainpnm " + name));
    std::string magic;
    plain >> magic >> image.w >> image.h >> image.maxval;
    if (magic != "P3") return PlainImage{};
    uint32_t r, g, b;
    while (plain >> r >> g >> b) image.pixels.push_back(r << 16 | g << 8 | b);
    return image;
}

// Runs each test in an empty temporary working directory.
class FrameDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        world_reset();
    }
    TemporaryWorkingDir dir_;
};

TEST_F(FrameDumpTest, WorldAreaDumpReadsBackWithItsSizeAndPixels) {
    std::vector<uint32_t> fb(SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            fb[y * SCREEN_W + x] =
                static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + 3 * y) & 0xFF));

    const int first = frame_dump_counter;
    dump_ppm(fb.data(), SIM_W, SIM_H, SCREEN_W);  // the P key's dump: the world, stride 626
    ASSERT_EQ(frame_dump_counter, first + 1);
    const std::string name = dump_name(first);

    const std::string info = command_output("pnmfile " + name);
    EXPECT_NE(info.find("PPM raw, 612 by 384  maxval 255"), std::string::npos) << info;

    const PlainImage image = read_with_netpbm(name);
    ASSERT_EQ(image.w, SIM_W);
    ASSERT_EQ(image.h, SIM_H);
    ASSERT_EQ(image.maxval, 255);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(SIM_W * SIM_H));
    int wrong = 0;
    for (int y = 0; y < SIM_H; ++y)
        for (int x = 0; x < SIM_W; ++x) wrong += image.pixels[y * SIM_W + x] != fb[y * SCREEN_W + x];
    EXPECT_EQ(wrong, 0);

    dump_ppm(fb.data(), 2, 1, SCREEN_W);
    EXPECT_EQ(frame_dump_counter, first + 2);
    EXPECT_NE(command_output("pnmfile " + dump_name(first + 1)).find("2 by 1"), std::string::npos);
}

TEST_F(FrameDumpTest, FileThatCannotBeCreatedLeavesTheCounter) {
    const uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const int first = frame_dump_counter;
    // A directory of the next dump's name cannot be opened as a file, even by root.
    ASSERT_EQ(mkdir(dump_name(first).c_str(), 0755), 0);
    dump_ppm(pixels, 2, 2, 2);
    EXPECT_EQ(frame_dump_counter, first);

    ASSERT_EQ(rmdir(dump_name(first).c_str()), 0);
    dump_ppm(pixels, 2, 2, 2);
    EXPECT_EQ(frame_dump_counter, first + 1);
    const PlainImage image = read_with_netpbm(dump_name(first));
    EXPECT_EQ(image.w, 2);
    EXPECT_EQ(image.h, 2);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(pixels, pixels + 4));
}

// A link or a FIFO of the next dump's name is neither written through nor waited on;
// a file a link points to stays as it was.
TEST_F(FrameDumpTest, ALinkOrFifoOfTheNameIsLeftAlone) {
    const uint32_t pixels[1] = {0xFFFFFF};
    const int first = frame_dump_counter;
    const std::string victim = dir_.path() + "-victim";
    std::FILE* f = std::fopen(victim.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("precious", f);
    std::fclose(f);
    ASSERT_EQ(symlink(victim.c_str(), dump_name(first).c_str()), 0);
    dump_ppm(pixels, 1, 1, 1);
    EXPECT_EQ(frame_dump_counter, first);
    EXPECT_EQ(command_output("cat " + victim), "precious");
    std::remove(victim.c_str());

    ASSERT_EQ(unlink(dump_name(first).c_str()), 0);
    ASSERT_EQ(mkfifo(dump_name(first).c_str(), 0644), 0);
    dump_ppm(pixels, 1, 1, 1);
    EXPECT_EQ(frame_dump_counter, first);
}

}  // namespace
