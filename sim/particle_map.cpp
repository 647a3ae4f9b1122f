// The frame step's first stage, the rebuild of the particle map and the free list in
// one linear pass over the particle slots.
#include "sim/particle_map.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

// Maps slot i if it holds a particle inside the world, else chains it into the free
// list whose head is `head`. Returns whether the slot is in use; `valid` drops when its
// type is not an element id.
inline bool rebuild_slot(int i, int& head, bool& valid) {
    Particle& p = particles[i];
    if (p.type == 0) {
        // Often the link is already right (the same scan direction as last frame); not
        // writing it then spares the memory traffic of a dirty line.
        if (p.life != head) p.life = head;
        head = i;
        return false;
    }
    valid &= static_cast<unsigned>(p.type) < static_cast<unsigned>(ELEMENT_COUNT);
    // The pixel (int)(v + 0.5) of each coordinate; to_pixel is defined for any position
    // (INT32_MIN, outside, where there is no int form).
    const int px = to_pixel(p.x), py = to_pixel(p.y);
    if (in_world(px, py)) particle_map[py][px] = pmap_value(i, p.type);
    return true;
}

}  // namespace

bool rebuild_particle_map() {
    std::memset(particle_map, 0, sizeof(particle_map));
    int head = -1;
    bool valid = true;
    if (rand15() & 1) {
        for (int w = LIVE_SLOT_WORDS - 1; w >= 0; --w) {
            uint64_t bits = 0;
            for (int b = 63; b >= 0; --b) bits |= uint64_t{rebuild_slot(w * 64 + b, head, valid)} << b;
            live_slot_bits[w] = bits;
        }
    } else {
        for (int w = 0; w < LIVE_SLOT_WORDS; ++w) {
            uint64_t bits = 0;
            for (int b = 0; b < 64; ++b) bits |= uint64_t{rebuild_slot(w * 64 + b, head, valid)} << b;
            live_slot_bits[w] = bits;
        }
    }
    free_head = head;
    return valid;
}

void fill_type_plane() {
    const uint32_t* map = &particle_map[0][0];
    uint8_t* plane = &type_plane[0][0];
    int k = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: the low bytes, 0..255, survive both signed and unsigned
    // narrowing unchanged.
    static_assert(MAX_PARTICLES % 16 == 0);
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; k < MAX_PARTICLES; k += 16) {
        const auto* m = reinterpret_cast<const __m128i*>(map + k);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(m), low);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(m + 1), low);
        const __m128i c = _mm_and_si128(_mm_loadu_si128(m + 2), low);
        const __m128i d = _mm_and_si128(_mm_loadu_si128(m + 3), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(plane + k),
                        _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
#endif
    for (; k < MAX_PARTICLES; ++k) plane[k] = static_cast<uint8_t>(map[k]);
    ++type_plane_version;
    type_plane_valid = true;
}

void close_type_plane() {
    if (type_plane_valid) check_type_plane(0, 0, SIM_W, SIM_H);
    type_plane_valid = false;
}
