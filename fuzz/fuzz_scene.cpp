// Fuzzes what a runner scene can do: the JSON text is read as `tevrin-cli run --scene`
// reads it, applied to the start-up world, and the world then runs RUN_FRAMES frames
// with drawing in the display mode the scene chose (the default when none). Every
// input starts from the same world and the same random sequence, so that a finding
// replays alone. After the run every particle must be of an element of the table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "render/world_pass.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "tools/cli/json_in.h"
#include "tools/cli/run.h"
#include "tools/cli/scene_read.h"

namespace {

constexpr int RUN_FRAMES = 4;  // few: a fill or a large box puts a whole world of particles in
constexpr uint64_t RUN_SEED = 21;

uint32_t framebuffer[SCREEN_W * SCREEN_H];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json scene;
    std::string error;
    if (!json_parse(text, scene, error)) return 0;
    runner_start(RUN_SEED);
    if (!scene_apply(scene, error)) return 0;
    for (int frame = 0; frame < RUN_FRAMES; ++frame) world_pass(framebuffer);
    for (const Particle& p : particles)
        if (!is_element_id(p.type)) std::abort();
    return 0;
}
