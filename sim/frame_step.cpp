// The frame step and its first stage, the rebuild of the particle map and the free list
// in one linear pass over the particle slots.
#include "sim/frame_step.h"

#include <cstring>

#include "sim/air.h"
#include "sim/pipeline.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

// Maps slot i if it holds a particle inside the world, else chains it into the free
// list whose head is `head`.
inline void rebuild_slot(int i, int& head) {
    Particle& p = particles[i];
    if (p.type == 0) {
        p.life = head;
        head = i;
        return;
    }
    // Pixel (int)(v + 0.5) lies in 0..611 exactly when v + 0.5 is in (-1, 612); testing
    // the float first keeps the conversion defined for any position.
    const float sx = p.x + 0.5f, sy = p.y + 0.5f;
    if (sx > -1.0f && sx < static_cast<float>(SIM_W) && sy > -1.0f && sy < static_cast<float>(SIM_H))
        particle_map[static_cast<int>(sy)][static_cast<int>(sx)] = pmap_value(i, p.type);
}

}  // namespace

void rebuild_particle_map() {
    std::memset(particle_map, 0, sizeof(particle_map));
    int head = -1;
    if (rand15() & 1) {
        for (int i = MAX_PARTICLES - 1; i >= 0; --i) rebuild_slot(i, head);
    } else {
        for (int i = 0; i < MAX_PARTICLES; ++i) rebuild_slot(i, head);
    }
    free_head = head;
}

void frame_step(uint32_t* fb) {
    stickman_present = 0;
    rebuild_particle_map();
    draw_walls(fb);
    step_particles(fb, 0, 1);
    draw_streamlines(fb);
}
