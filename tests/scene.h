// Helpers for tests of the per-particle pass: a reset world with a seeded generator,
// particles placed by writing the particle array and map directly, a framebuffer, and
// the per-step record of a particle as the pipeline fills it before its steps.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/particle_draw.h"
#include "sim/elements.h"
#include "sim/pipeline.h"
#include "sim/rng.h"
#include "sim/step_context.h"
#include "sim/world.h"

// Places a particle of `type` at pixel (x, y), taking the slot from the free list,
// with the element's initial temperature and everything else zero.
inline int place(int type, int x, int y) {
    int i = free_head;
    free_head = particles[i].life;
    particles[i] = Particle{};
    particles[i].type = type;
    particles[i].x = static_cast<float>(x);
    particles[i].y = static_cast<float>(y);
    temperature_of(i) = elements[type].initial_temperature;
    particle_map[y][x] = pmap_value(i, type);
    return i;
}

// Marks every pixel of cell (cx, cy) as a wall of `code`, with the map's wall mark
// where the frame step would write it.
inline void wall(int cx, int cy, uint8_t code) {
    wall_map[cy][cx] = code;
    bool marks = code == WALL_SOLID || code == WALL_CONDUCTIVE ||
                 (code == WALL_ELECTRONIC && wall_charge[cy][cx] == 0);
    if (!marks) return;
    for (int y = 4 * cy; y < 4 * cy + 4; ++y)
        for (int x = 4 * cx; x < 4 * cx + 4; ++x) particle_map[y][x] = PMAP_WALL;
}

// The step record of particle i as the pipeline has it once the start pixel is known
// (steps 1 and 5), with the advanced position equal to the current one.
inline StepContext context_for(int i) {
    const Particle& p = particles[i];
    StepContext c{};
    c.i = i;
    c.t = p.type;
    c.start_x = p.x;
    c.start_y = p.y;
    c.x = to_pixel(p.x);
    c.y = to_pixel(p.y);
    c.cx = c.x / CELL_SIZE;
    c.cy = c.y / CELL_SIZE;
    c.ax = p.x;
    c.ay = p.y;
    c.pt = temperature_of(i);
    return c;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        rng_seed(12345);
        fb.assign(SCREEN_W * SCREEN_H, 0);
    }
    // Steps only particle i through the whole pipeline: starting at i with a step of
    // the whole array visits slot i alone.
    void step_one(int i) { step_particles(fb.data(), i, MAX_PARTICLES, paint_particle); }

    uint32_t pixel(int x, int y) const { return fb[y * SCREEN_W + x]; }

    std::vector<uint32_t> fb;
};
