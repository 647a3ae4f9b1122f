#include "render/world_pass.h"

#include <cstring>

#include "render/air_draw.h"
#include "render/glow.h"
#include "render/particle_draw.h"
#include "render/walls_draw.h"
#include "sim/air.h"
#include "sim/live_slots.h"
#include "sim/particle_map.h"
#include "sim/pipeline.h"
#include "sim/world.h"

int persist_tick = 0;

namespace {

// Lowers each colour byte of a pixel by 1 where it is not already 0.
uint32_t fade_pixel(uint32_t p) {
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (r) --r;
    if (g) --g;
    if (b) --b;
    return (r << 16) | (g << 8) | b;
}

constexpr int WORLD_ROWS_PIXELS = SCREEN_W * SIM_H;  // framebuffer rows 0..383

}  // namespace

void frame_step(uint32_t* fb) {
    stickman_present = 0;
    const bool valid = rebuild_particle_map();
    draw_walls(fb);
    // The pass may take elements from the map's type bytes (sim/live_slots.h).
    trust_type_bytes(valid);
    step_live_particles(fb, paint_particle);
    distrust_type_bytes();
    draw_streamlines(fb);
}

void world_pass(uint32_t* fb) {
    air_damp_edges();
    air_clear_at_walls();
    if (!paused) air_step();

    if (display_mode == 0 || display_mode == 1) {
        air_draw(fb);
    } else if (display_mode == 2) {
        // The persistent image covers the first 235008 framebuffer pixels; the rest of
        // row 383 is black.
        std::memcpy(fb, persist_buffer, sizeof(persist_buffer));
        std::memset(fb + MAX_PARTICLES, 0, sizeof(uint32_t) * (WORLD_ROWS_PIXELS - MAX_PARTICLES));
    } else {
        std::memset(fb, 0, sizeof(uint32_t) * WORLD_ROWS_PIXELS);
    }

    frame_step(fb);

    if (display_mode == 2) {
        if (persist_tick == 0) {
            for (int i = 0; i < MAX_PARTICLES; ++i) persist_buffer[i] = fade_pixel(fb[i]);
        } else {
            std::memcpy(persist_buffer, fb, sizeof(persist_buffer));
        }
        persist_tick = (persist_tick + 1) % 3;
    }

    if (display_mode == 3 || display_mode == 4 || display_mode == 6) draw_glow(fb);
}
