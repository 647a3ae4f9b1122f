// Particle drawing, the last step of every particle's update: the border removal, the
// heat mode's temperature colours, the stick figure, the element table of drawings
// and the blob mode's halo.
#include "sim/particle_draw.h"

#include "sim/display_mode.h"
#include "sim/draw_shapes.h"
#include "sim/element_drawings.h"
#include "sim/elements.h"
#include "sim/palettes.h"
#include "sim/particles.h"
#include "sim/step_context.h"
#include "sim/stickman.h"
#include "sim/world.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

uint32_t held_element_colour() {
    const int held = stickman_held_element();
    return held != NONE ? elements[held].colour : WHITE;
}

}  // namespace

void draw_particle(uint32_t* fb, int index) {
    Particle& p = particles[index];
    // A vanished particle may already be on the free list; removing it again would
    // chain its slot twice.
    if (p.type == 0) return;
    const int nx = to_pixel(p.x), ny = to_pixel(p.y);
    if (in_world_border(nx, ny)) {
        remove_particle(index);
        return;
    }
    if (!is_element_id(p.type)) return;
    const int mode = display_mode;

    if (mode == MODE_HEAT) {
        if (fb == nullptr) return;
        const uint32_t c = heat_colour(p.temperature);
        if (p.type == STKM) {
            draw_stickman(fb, index, nx, ny, c, c);
        } else {
            fb[ny * SCREEN_W + nx] = c;
        }
        return;
    }

    if (fb == nullptr) {
        // Drawing without a picture still leaves the state the drawing changes.
        if (p.type == STKM) stickman_present = 1;
        if (p.type == ACID) clamp_acid_life(p);
        return;
    }

    if (p.type == STKM) {
        draw_stickman(fb, index, nx, ny, held_element_colour(), WHITE);
        stickman_present = 1;
    }
    draw_by_element(fb, index, nx, ny, mode);

    if (mode == MODE_BLOB && p.type != FIRE && p.type != PLSM && p.type != ACID)
        sprite(fb, nx, ny, unpack_rgb(elements[p.type].colour), NO_RING, 223, 112);
}
