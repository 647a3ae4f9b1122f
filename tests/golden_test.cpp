// The behaviour guard of the hot path: the mixed benchmark scene (water, oil, gas, fire
// burning wood, a metal line, walls), run for 300 frames of the whole main-loop pass
// from a fixed seed, must end in exactly the world state and picture recorded here.
// Speed-ups of the simulation must keep the same random draws in the same order and
// the same float arithmetic, so they leave this value as it is.
//
// The value changes only when the behaviour changes on purpose (a new or corrected
// rule, new drawing). Then recompute it on the code that makes the change, without any
// optimisation on top, and update it in a commit that says so:
//
//   build/release/tevrin-cli bench --scene bench/scenes/mixed.json --seed 0x5EED2024 --warmup 299 --frames 1
//   --hash
//
// (299 + 1 frames; the last column is the value). The failing test prints it as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cli_support.h"
#include "render/world_pass.h"
#include "sim/world.h"
#include "tools/cli/json_in.h"
#include "tools/cli/run.h"
#include "tools/cli/scene_read.h"
#include "tools/cli/state_hash.h"

namespace {

constexpr uint64_t GOLDEN_SEED = 0x5EED2024;
constexpr int GOLDEN_FRAMES = 300;
constexpr uint64_t GOLDEN_MIXED_300 = 0x7d2540ac540b6b9a;

uint32_t framebuffer[SCREEN_W * SCREEN_H];

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

TEST(Golden, MixedSceneAfter300Frames) {
    const std::string text = read_text(TEVRIN_SOURCE_DIR "/bench/scenes/mixed.json");
    ASSERT_FALSE(text.empty());
    Json scene;
    std::string error;
    ASSERT_EQ(json_parse(text, scene, error), 1) << error;
    runner_start(GOLDEN_SEED);
    ASSERT_EQ(scene_apply(scene, error), 1) << error;
    std::memset(framebuffer, 0, sizeof framebuffer);
    for (int f = 0; f < GOLDEN_FRAMES; ++f) world_pass(framebuffer);
    EXPECT_EQ(hex(world_state_hash(framebuffer)), hex(GOLDEN_MIXED_300));
}

}  // namespace
