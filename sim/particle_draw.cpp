// Particle drawing. For now every particle is one pixel of its element's table colour
// in every display mode (a STKM draws its figure first).
#include "sim/particle_draw.h"

#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/step_context.h"
#include "sim/stickman.h"
#include "sim/world.h"

void draw_particle(uint32_t* fb, int index) {
    Particle& p = particles[index];
    // A vanished particle may already be on the free list; removing it again would
    // chain its slot twice.
    if (p.type == 0) return;
    int nx = to_pixel(p.x), ny = to_pixel(p.y);
    if (in_world_border(nx, ny)) {
        remove_particle(index);
        return;
    }
    if (fb == nullptr) return;
    if (p.type == STKM) {
        const int held = static_cast<int>(stickman[2]);
        draw_stickman(fb, index, nx, ny, is_element_id(held) ? elements[held].colour : 0xFFFFFF, 0xFFFFFF);
    }
    fb[ny * SCREEN_W + nx] = elements[p.type].colour;
}
