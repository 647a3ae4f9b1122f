// The pass's own path for the common elements must do exactly what the general sequence
// of steps does: a scene that hands over to the general path at every point where it
// can (water boiling next to lava; water and metal sparked by a wall whose charge, once
// given by a spark, falls through the sparking value; water in a liquid-wall cell and on
// a detector, sand in a granular wall, salt in water, wood catching fire, gas) ends in
// the same state with the path on and off; so does the example world of many elements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli_support.h"
#include "render/world_pass.h"
#include "sim/pipeline.h"
#include "sim/world.h"
#include "tools/cli/json_in.h"
#include "tools/cli/run.h"
#include "tools/cli/scene_read.h"
#include "tools/cli/state_hash.h"

namespace {

constexpr const char* SCENE = R"({
  "display_mode": 3,
  "paint": [
    {"op": "box", "x": 0, "y": 0, "x2": 611, "y2": 7, "tool": "WALL_SOLID"},
    {"op": "box", "x": 0, "y": 376, "x2": 611, "y2": 383, "tool": "WALL_SOLID"},
    {"op": "box", "x": 0, "y": 8, "x2": 7, "y2": 375, "tool": "WALL_SOLID"},
    {"op": "box", "x": 604, "y": 8, "x2": 611, "y2": 375, "tool": "WALL_SOLID"},
    {"op": "box", "x": 9, "y": 300, "x2": 200, "y2": 374, "tool": "WATR"},
    {"op": "brush", "x": 60, "y": 296, "r": 3, "tool": "SALT"},
    {"op": "brush", "x": 150, "y": 298, "r": 5, "tool": "LAVA"},
    {"op": "box", "x": 40, "y": 200, "x2": 120, "y2": 240, "tool": "SAND"},
    {"op": "box", "x": 40, "y": 260, "x2": 120, "y2": 263, "tool": "WALL_GRANULAR"},
    {"op": "box", "x": 140, "y": 260, "x2": 190, "y2": 263, "tool": "WALL_LIQUID"},
    {"op": "box", "x": 140, "y": 200, "x2": 190, "y2": 250, "tool": "WATR"},
    {"op": "box", "x": 100, "y": 370, "x2": 115, "y2": 373, "tool": "WALL_DETECTOR"},
    {"op": "box", "x": 220, "y": 300, "x2": 400, "y2": 374, "tool": "WATR"},
    {"op": "box", "x": 220, "y": 296, "x2": 400, "y2": 299, "tool": "WALL_CONDUCTIVE"},
    {"op": "line", "x": 230, "y": 290, "x2": 390, "y2": 290, "r": 1, "tool": "METL"},
    {"op": "line", "x": 300, "y": 286, "x2": 300, "y2": 295, "r": 0, "tool": "METL"},
    {"op": "brush", "x": 232, "y": 290, "r": 1, "tool": "SPRK"},
    {"op": "box", "x": 220, "y": 220, "x2": 400, "y2": 260, "tool": "OIL"},
    {"op": "box", "x": 420, "y": 20, "x2": 590, "y2": 120, "tool": "GAS"},
    {"op": "box", "x": 420, "y": 300, "x2": 590, "y2": 374, "tool": "WOOD"},
    {"op": "brush", "x": 500, "y": 297, "r": 3, "tool": "FIRE"},
    {"op": "box", "x": 420, "y": 200, "x2": 590, "y2": 260, "tool": "SAND"}
  ]
})";

uint32_t framebuffer[SCREEN_W * SCREEN_H];

uint64_t run_scene(const std::string& text, bool known_paths, int frames) {
    Json scene;
    std::string error;
    EXPECT_EQ(json_parse(text, scene, error), 1) << error;
    runner_start(0x5EED2025);
    EXPECT_EQ(scene_apply(scene, error), 1) << error;
    std::memset(framebuffer, 0, sizeof framebuffer);
    known_element_paths = known_paths;
    for (int f = 0; f < frames; ++f) world_pass(framebuffer);
    known_element_paths = true;
    return world_state_hash(framebuffer);
}

TEST(KnownElementPath, SameStateAsTheGeneralSteps) {
    for (int frames : {1, 40, 160}) {
        SCOPED_TRACE(frames);
        EXPECT_EQ(run_scene(SCENE, true, frames), run_scene(SCENE, false, frames));
    }
}

// The example world of many elements (fire, lava, plasma, photons, plutonium and
// uranium, liquid nitrogen, neon, switches, crystals, batteries, acid).
TEST(KnownElementPath, SameStateInTheExampleWorld) {
    const std::string text = read_text(TEVRIN_SOURCE_DIR "/examples/display_modes.json");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(run_scene(text, true, 120), run_scene(text, false, 120));
}

}  // namespace
