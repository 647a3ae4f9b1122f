#include "render/world_pass.h"

#include <cstring>

#include "render/air_draw.h"
#include "render/glow.h"
#include "render/particle_draw.h"
#include "render/walls_draw.h"
#include "sim/air.h"
#include "sim/air_worker.h"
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

namespace {

// The frame step after the map rebuild, whose result `valid` is.
void frame_step_after_rebuild(uint32_t* fb, bool valid) {
    draw_walls(fb);
    // The pass may take elements from the map's type bytes (sim/live_slots.h).
    trust_type_bytes(valid);
    step_live_particles(fb, paint_particle, own_pixel_colours());
    distrust_type_bytes();
    draw_streamlines(fb);
}

}  // namespace

void frame_step(uint32_t* fb) {
    stickman_present = 0;
    frame_step_after_rebuild(fb, rebuild_particle_map());
}

void world_pass(uint32_t* fb) {
    // The air work runs on another core beside the background and the map rebuild
    // (sim/air_worker.h); the velocity and pressure modes draw the air, so they wait
    // for it first.
    air_work_begin(!paused);
    if (display_mode == 0 || display_mode == 1) {
        air_work_end();
        air_draw(fb);
    } else if (display_mode == 2) {
        // The persistent image covers the first 235008 framebuffer pixels; the rest of
        // row 383 is black.
        std::memcpy(fb, persist_buffer, sizeof(persist_buffer));
        std::memset(fb + MAX_PARTICLES, 0, sizeof(uint32_t) * (WORLD_ROWS_PIXELS - MAX_PARTICLES));
    } else {
        std::memset(fb, 0, sizeof(uint32_t) * WORLD_ROWS_PIXELS);
    }

    stickman_present = 0;
    const bool valid = rebuild_particle_map();
    air_work_end();
    frame_step_after_rebuild(fb, valid);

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
