// The headless runner (tevrin-cli run): the program's start-up state, a scene, N
// passes of the main loop's simulation and drawing steps on an offscreen framebuffer,
// then the scene and picture outputs.
#pragma once

#include <cstdint>

// Brings the world to the program's start-up state (world reset, menu counts, air and
// glow kernels, persistent-image tick 0) and seeds the generator.
void runner_start(uint64_t seed);
