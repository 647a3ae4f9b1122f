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

// Eight slots at a time where the slots are free, as most are in a world with room left.
constexpr int GROUP = 8;
static_assert(64 % GROUP == 0);

// When the GROUP slots from `first` are all free, chains them as slot after slot would:
// met in the scan direction (`down`: from the last), each links to the one met before
// it, the first met to `head`; the links are written only where one differs (the same
// direction as last frame leaves them all right). Returns false, changing nothing, when
// any of them is in use.
template <bool DOWN>
[[gnu::always_inline]] inline bool free_group(int first, int& head) {
    Particle* p = particles + first;
    int32_t types = 0;
    for (int k = 0; k < GROUP; ++k) types |= p[k].type;
    if (types != 0) return false;
    const auto link = [first, head](int k) {
        if (DOWN) return k == GROUP - 1 ? head : first + k + 1;
        return k == 0 ? head : first + k - 1;
    };
    int32_t differ = 0;
    for (int k = 0; k < GROUP; ++k) differ |= p[k].life ^ link(k);
    if (differ != 0)
        for (int k = 0; k < GROUP; ++k) p[k].life = link(k);
    head = DOWN ? first : first + GROUP - 1;
    return true;
}

// Slot after slot, the group of GROUP slots from `first` (in the scan direction): their
// live bits, at the group's place in its word, and the list's head and the validity
// after them. (Out of line and by value, so that the scan's own head and validity stay
// in registers.)
struct GroupScan {
    uint64_t bits;
    int head;
    bool valid;
};

template <bool DOWN>
[[gnu::noinline]] GroupScan scan_group(int first, int head, bool valid) {
    uint64_t bits = 0;
    const int at = first & 63;
    for (int k = 0; k < GROUP; ++k) {
        const int b = DOWN ? GROUP - 1 - k : k;
        bits |= uint64_t{rebuild_slot(first + b, head, valid)} << (at + b);
    }
    return {bits, head, valid};
}

// The slots of a word whose bits were clear after the last rebuild (and that no creation
// marked since), a group at a time: the groups decide for themselves, the bits only say
// where free groups are worth looking for. Returns the word's live bits and the list's
// head and the validity after it (out of line and by value, so that the slot-by-slot
// scan keeps its registers).
template <bool DOWN>
[[gnu::noinline]] GroupScan scan_free_word(int w, int head, bool valid) {
    uint64_t bits = 0;
    for (int n = 0; n < 64; n += GROUP) {
        const int first = w * 64 + (DOWN ? 64 - GROUP - n : n);
        if (free_group<DOWN>(first, head)) continue;
        const GroupScan g = scan_group<DOWN>(first, head, valid);
        bits |= g.bits;
        head = g.head;
        valid = g.valid;
    }
    return {bits, head, valid};
}

// The whole scan in one direction (`DOWN`: from the last slot), word after word.
template <bool DOWN>
[[gnu::always_inline]] inline void rebuild_scan(int& head, bool& valid) {
    for (int n = 0; n < LIVE_SLOT_WORDS; ++n) {
        const int w = DOWN ? LIVE_SLOT_WORDS - 1 - n : n;
        if (live_slot_bits[w] == 0) {
            const GroupScan r = scan_free_word<DOWN>(w, head, valid);
            live_slot_bits[w] = r.bits;
            head = r.head;
            valid = r.valid;
            continue;
        }
        uint64_t bits = 0;
        for (int k = 0; k < 64; ++k) {
            const int b = DOWN ? 63 - k : k;
            bits |= uint64_t{rebuild_slot(w * 64 + b, head, valid)} << b;
        }
        live_slot_bits[w] = bits;
    }
}

}  // namespace

bool rebuild_particle_map() {
    std::memset(particle_map, 0, sizeof(particle_map));
    int head = -1;
    bool valid = true;
    if (rand15() & 1)
        rebuild_scan<true>(head, valid);
    else
        rebuild_scan<false>(head, valid);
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
