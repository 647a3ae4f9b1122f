// Fuzzes what a save can do to the simulation: the save is read into the world and the
// world then runs RUN_FRAMES frames as the main loop runs them, in the fancy display
// mode (every particle through its element drawing, glowing forms and the glow pass).
// Input: the save targets' mode byte, offsets and save (fuzz_input.h). Mode bit 2
// pastes at the offset over a fresh world that already holds a stick figure instead of
// replacing the world; bits 4..7 are the stick figure's control word for the first half
// of the run (1 left, 2 right, 4 jump, 8 use), left and right swapped for the second. Every input starts from the same world and the
// same random sequence, so that a finding replays alone. After the load and after the
// run every particle must be of an element of the table, and at most one a stick figure.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "render/display_mode.h"
#include "render/glow.h"
#include "render/world_pass.h"
#include "sim/air.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/rng.h"
#include "sim/stickman.h"
#include "sim/world.h"
#include "store/save.h"

namespace {

constexpr int RUN_FRAMES = 30;
constexpr uint64_t RUN_SEED = 20;

uint32_t framebuffer[SCREEN_W * SCREEN_H];

void check_world() {
    int figures = 0;
    for (const Particle& p : particles) {
        if (!is_element_id(p.type)) std::abort();
        figures += p.type == STKM;
    }
    if (figures > 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    count_menu_sections();
    air_init_kernel();
    init_glow_kernel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SaveInput in = read_save_input(data, size);
    if (in.save.empty()) return 0;

    world_reset();
    rng_seed(RUN_SEED);
    persist_tick = 0;
    set_display_mode(MODE_FANCY);
    int result;
    if (in.mode & 4) {
        create_particle(-1, 300, 200, STKM);
        result = save_decode(in.save.data(), in.save.size(), 0, in.x, in.y);
    } else {
        result = save_decode(in.save.data(), in.save.size(), 1, 0, 0);
    }
    if (result < 0 || result > 3) std::abort();
    // A refused save leaves the world as it was: nothing of the save to run.
    if (result != SAVE_OK) return 0;
    check_world();

    // The control word for the first half, then with left and right swapped; the
    // release of a direction sets the facing word, as the event pump does.
    const int word = in.mode >> 4;
    const int turned = word ^ (STICK_LEFT | STICK_RIGHT);
    for (int frame = 0; frame < RUN_FRAMES; ++frame) {
        if (frame == RUN_FRAMES / 2 && (word & (STICK_LEFT | STICK_RIGHT)))
            stickman[STICKMAN_FACING] = static_cast<float>(word);
        stickman[STICKMAN_CONTROL] = static_cast<float>(frame < RUN_FRAMES / 2 ? word : turned);
        world_pass(framebuffer);
    }
    check_world();
    return 0;
}
