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

// Per display mode and element: the colour of the one pixel the element is drawn as
// (its table colour), or NOT_OWN_PIXEL (sim/pipeline.h) where the mode draws more (the
// heat and blob modes always do, and the stick figure is drawn apart).
const auto OWN_PIXEL_COLOUR = [] {
    std::array<std::array<uint32_t, ELEMENT_COUNT>, DISPLAY_MODE_COUNT> t{};
    for (int mode = 0; mode < DISPLAY_MODE_COUNT; ++mode)
        for (int e = 0; e < ELEMENT_COUNT; ++e) {
            const bool own = e != NONE && mode != MODE_HEAT && mode != MODE_BLOB && e != STKM &&
                             drawn_as_own_pixel(e, mode);
            t[mode][e] = own ? elements[e].colour : NOT_OWN_PIXEL;
        }
    return t;
}();

uint32_t held_element_colour() {
    const int held = stickman_held_element();
    return held != NONE ? elements[held].colour : WHITE;
}

// Every particle that is not drawn as its own pixel alone. Out of line, so that the
// common case in paint_particle needs no saved registers.
[[gnu::noinline]] void paint_drawn(uint32_t* fb, int index, int nx, int ny, int mode) {
    const Particle& p = particles[index];
    if (mode == MODE_HEAT) {
        const uint32_t c = heat_colour(temperature_of(index));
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

}  // namespace

void paint_particle(uint32_t* fb, int index, int nx, int ny) {
    const int type = particles[index].type;
    const int mode = display_mode;
    // Most particles of most elements: the pixel alone, as draw_by_element would draw it.
    if (static_cast<unsigned>(mode) < static_cast<unsigned>(DISPLAY_MODE_COUNT) &&
        static_cast<unsigned>(type) < static_cast<unsigned>(ELEMENT_COUNT)) {
        const uint32_t c = OWN_PIXEL_COLOUR[static_cast<size_t>(mode)][static_cast<size_t>(type)];
        if (c != NOT_OWN_PIXEL) {
            if (in_world(nx, ny)) fb[ny * SCREEN_W + nx] = c;
            return;
        }
    }
    paint_drawn(fb, index, nx, ny, mode);
}

const uint32_t* own_pixel_colours() {
    const int mode = display_mode;
    if (static_cast<unsigned>(mode) >= static_cast<unsigned>(DISPLAY_MODE_COUNT)) return nullptr;
    return OWN_PIXEL_COLOUR[static_cast<size_t>(mode)].data();
}

void draw_particle(uint32_t* fb, int index) {
    int nx = 0, ny = 0;
    if (finish_particle(index, nx, ny) && fb != nullptr) paint_particle(fb, index, nx, ny);
}
