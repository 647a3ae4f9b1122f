// Particle drawing, the last step of every particle's update after its finish: the heat
// mode's temperature colours, the stick figure, the element table of drawings and the
// blob mode's halo.
#include "render/particle_draw.h"

#include <array>

#include "render/display_mode.h"
#include "render/draw_shapes.h"
#include "render/element_drawings.h"
#include "render/palettes.h"
#include "render/stickman_draw.h"
#include "sim/elements.h"
#include "sim/pipeline.h"
#include "sim/stickman.h"
#include "sim/world.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

// Per display mode and element: drawn as one pixel of the table colour (the heat and
// blob modes draw more, and the stick figure is drawn apart, so those are never).
const auto OWN_PIXEL_ONLY = [] {
    std::array<std::array<bool, ELEMENT_COUNT>, DISPLAY_MODE_COUNT> t{};
    for (int mode = 0; mode < DISPLAY_MODE_COUNT; ++mode)
        for (int e = 1; e < ELEMENT_COUNT; ++e)
            t[mode][e] = mode != MODE_HEAT && mode != MODE_BLOB && e != STKM && drawn_as_own_pixel(e, mode);
    return t;
}();

uint32_t held_element_colour() {
    const int held = stickman_held_element();
    return held != NONE ? elements[held].colour : WHITE;
}

}  // namespace

void paint_particle(uint32_t* fb, int index, int nx, int ny) {
    const Particle& p = particles[index];
    const int mode = display_mode;
    // Most particles of most elements: the pixel alone, as draw_by_element would draw it.
    if (static_cast<unsigned>(mode) < static_cast<unsigned>(DISPLAY_MODE_COUNT) &&
        static_cast<unsigned>(p.type) < static_cast<unsigned>(ELEMENT_COUNT) && OWN_PIXEL_ONLY[mode][p.type]) {
        if (in_world(nx, ny)) fb[ny * SCREEN_W + nx] = elements[p.type].colour;
        return;
    }

    if (mode == MODE_HEAT) {
        const uint32_t c = heat_colour(p.temperature);
        if (p.type == STKM) {
            draw_stickman(fb, index, nx, ny, c, c);
        } else {
            fb[ny * SCREEN_W + nx] = c;
        }
        return;
    }

    if (p.type == STKM) draw_stickman(fb, index, nx, ny, held_element_colour(), WHITE);
    draw_by_element(fb, index, nx, ny, mode);

    if (mode == MODE_BLOB && p.type != FIRE && p.type != PLSM && p.type != ACID)
        sprite(fb, nx, ny, unpack_rgb(elements[p.type].colour), NO_RING, 223, 112);
}

void draw_particle(uint32_t* fb, int index) {
    int nx = 0, ny = 0;
    if (finish_particle(index, nx, ny) && fb != nullptr) paint_particle(fb, index, nx, ny);
}
