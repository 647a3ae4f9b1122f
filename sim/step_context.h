// The values that live for one particle's step of the per-particle pass, shared by the
// pipeline and the element code it calls (heat, reactions, electricity, stick figure,
// movement, drawing). One plain record, filled by the pipeline and passed by reference.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "sim/particles.h"
#include "sim/world.h"

struct StepContext {
    uint32_t* fb;   // framebuffer the drawing step writes into
    int i;          // the particle's index
    int t;          // working element id: the type at the start, following type changes
    float start_x;  // float position when the step began
    float start_y;
    int x;  // start pixel, (int)(start + 0.5); all neighbour tests are relative to it
    int y;
    int cx;  // cell of the start pixel; P is air_pressure[cy][cx]
    int cy;
    float ax;  // position produced by the advance; the fallbacks of the pixel move use it
    float ay;
    float pt;      // temperature after the heat exchange (the start temperature before it)
    bool mixed;    // the 3 x 3 block holds something other than t (an empty pixel counts)
    bool open;     // the 3 x 3 block holds an empty pixel
    bool fission;  // a NEUT split plutonium this step: it runs the neighbour pass
    bool removed;  // the particle was removed; its step ends at once
    // The 3 x 3 block held nothing but t, which refuses itself, in open cells (set by
    // mixed_and_open; see quiet_block).
    bool same3;
    // The element whose step-15 block mixed_and_open found nothing to do for: the 5 x 5
    // block around the start pixel holds nothing but it (see waters_alone); else -1.
    int alone_t = -1;
};

// True when element t is one of `set`.
constexpr bool is_one_of(int t, std::initializer_list<int> set) {
    for (int e : set)
        if (e == t) return true;
    return false;
}

// The particle being stepped.
inline Particle& step_particle(const StepContext& c) { return particles[c.i]; }

// The temperature of the particle being stepped.
inline float& step_temperature(const StepContext& c) { return temperature_of(c.i); }

// P, the pressure of the particle's cell; read afresh at every use.
inline float& step_pressure(const StepContext& c) { return air_pressure[c.cy][c.cx]; }

// True for the walls that leave a pixel open to the neighbour scans: none and the
// streamline marker.
inline bool wall_is_open(int cell_x, int cell_y) {
    uint8_t w = wall_map[cell_y][cell_x];
    return w == WALL_NONE || w == WALL_STREAM;
}

// True for a pixel in the 4-pixel border of the world (outside x 4..607, y 4..379),
// where no particle may rest: the pixel move and the drawing remove it.
constexpr bool in_world_border(int x, int y) { return x < 4 || x > SIM_W - 5 || y < 4 || y > SIM_H - 5; }

// Removes the particle being stepped. The float position goes back to the start first,
// so that the removal clears the map pixel that really names the particle (the advance
// may have moved the float position on). Every removal of the stepped particle inside
// its update goes through here; the caller's step then ends.
inline void remove_current(StepContext& c) {
    Particle& p = step_particle(c);
    p.x = c.start_x;
    p.y = c.start_y;
    remove_particle(c.i);
    c.removed = true;
}
