// Placeholder frame step.
#include "sim/frame_step.h"

#include "sim/pipeline.h"

void frame_step(uint32_t* fb) { step_particles(fb, 0, 1); }
void blend_world_pixel(uint32_t*, int, int, int, int, int, int) {}
void add_world_pixel(uint32_t*, int, int, int, int, int, int) {}
void glow_pixel(uint32_t*, int, int, int, int, int) {}
