// The example scene of the display modes (examples/display_modes.json), drawn by the
// runner in each of the seven modes.
#include <gtest/gtest.h>

#include <string>

#include "cli_support.h"

namespace {

constexpr size_t PPM_HEADER = 15;  // "P6\n612 384\n255\n"

struct Colour {
    int r, g, b;
};

Colour ppm_colour(const std::string& ppm, int x, int y) {
    const size_t at = PPM_HEADER + (static_cast<size_t>(y) * 612 + static_cast<size_t>(x)) * 3;
    if (ppm.size() < at + 3) return {-1, -1, -1};
    auto b = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(ppm[at + i])); };
    return {b(0), b(1), b(2)};
}

TEST(DisplayModesExample, EveryModeDrawsTheSceneItsOwnWay) {
    // The source folder as the build gives it: __FILE__ is relative under a compiler cache.
    const std::string scene = TEVRIN_SOURCE_DIR "/examples/display_modes.json";
    TempFolder dir;
    std::string pictures[7];
    for (int mode = 0; mode < 7; ++mode) {
        SCOPED_TRACE(mode);
        const std::string out = "mode" + std::to_string(mode) + ".ppm";
        CliResult r = run_cli(
            dir, "run --scene '" + scene + "' --frames 8 --mode " + std::to_string(mode) + " --ppm " + out);
        ASSERT_EQ(r.status, 0) << r.err;
        pictures[mode] = read_text(dir / out);
        ASSERT_EQ(pictures[mode].size(), PPM_HEADER + 612u * 384u * 3u);
        for (int earlier = 0; earlier < mode; ++earlier)
            EXPECT_NE(pictures[mode], pictures[earlier]) << earlier;
    }
    // The lava basin: a pale orange sprite in the plain modes, white-hot under its glow in
    // the fire mode, and the orange of about 1500 degrees in the heat mode.
    const Colour plain = ppm_colour(pictures[0], 230, 350);
    EXPECT_GT(plain.r, 240);
    EXPECT_GT(plain.g, plain.b);
    const Colour fire = ppm_colour(pictures[3], 230, 350);
    EXPECT_GT(fire.b, 200);
    const Colour heat = ppm_colour(pictures[5], 230, 350);
    EXPECT_GT(heat.r, heat.g);
    EXPECT_GT(heat.g, heat.b);
    // The still water at room temperature is deep blue in the heat mode.
    const Colour water = ppm_colour(pictures[5], 100, 340);
    EXPECT_GT(water.b, water.r);
    EXPECT_GT(water.b, water.g);
}

}  // namespace
