// The simulation and drawing steps of one main-loop pass, shared by the program and
// the headless runner: air damping and clearing, the air step unless paused, the world
// background for the display mode, the frame step, the persistent-mode copy and the
// glow pass.
#pragma once

#include <cstdint>

extern int persist_tick;  // 0..2; the persistent image fades on passes where it is 0

void world_pass(uint32_t* fb);

// The frame step on the framebuffer (626 pixels per row): clears stickman_present,
// rebuild_particle_map, draw_walls, the per-particle pass over every live slot with
// the particle drawing (trusting the map's type bytes where sim/live_slots.h says so),
// draw_streamlines.
void frame_step(uint32_t* fb);
