// A quick test on a square block of the particle map, for the neighbourhood scans of
// the per-particle pass: most blocks hold nothing but the stepped particle's own
// element, and saying so takes one pass over the rows, two map values at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "sim/world.h"

// True when every map value of the Size x Size block whose top-left pixel is (x0, y0)
// has the type byte t; the caller has made sure that the block lies in the map. Empty
// pixels (type byte 0) and the wall mark (0xFF) count as other types.
template <int Size>
inline bool block_all_of_type(int x0, int y0, uint32_t t) {
    const uint64_t tt = uint64_t{t} * 0x100000001;  // t in both halves of two values
    uint64_t other = 0;
    for (int y = y0; y < y0 + Size; ++y) {
        const uint32_t* row = &particle_map[y][x0];
        int k = 0;
        for (; k + 1 < Size; k += 2) {
            uint64_t two;
            std::memcpy(&two, row + k, sizeof two);
            other |= two ^ tt;
        }
        if (k < Size) other |= row[k] ^ t;
    }
    return ((other | other >> 32) & 0xFF) == 0;
}
