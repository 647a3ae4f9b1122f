// A quick test on a square block of the particle map, for the neighbourhood scans of
// the per-particle pass: most blocks hold nothing but the stepped particle's own
// element, and saying so takes one pass over the rows. Inside a pass the rows are read
// from the type plane (sim/world.h), eight pixels in one load; elsewhere from the map,
// two values at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/world.h"

// In the checked build (TEVRIN_CHECK_TYPE_BYTES), stops the program when the plane's
// bytes of the w x h block at (x0, y0) are not the map's: a write of the map during the
// pass that did not go through set_pmap.
inline void check_type_plane([[maybe_unused]] int x0, [[maybe_unused]] int y0, [[maybe_unused]] int w,
                             [[maybe_unused]] int h) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (type_plane[y][x] != (particle_map[y][x] & 0xFF)) {
                std::fprintf(stderr, "tevrin: type plane byte %d at (%d, %d), map value 0x%08x: written without set_pmap\n",
                             type_plane[y][x], x, y, static_cast<unsigned>(particle_map[y][x]));
                std::abort();
            }
#endif
}

// block_all_of_type from the map itself.
template <int Size>
inline bool map_block_all_of_type(int x0, int y0, uint32_t t) {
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

// block_all_of_type from the type plane, which must be valid. A row's eight bytes may
// run on into the next row (or the plane's spare row); the bytes past the block are
// masked off.
template <int Size>
inline bool plane_block_all_of_type(int x0, int y0, uint32_t t) {
    static_assert(Size >= 1 && Size <= 8, "one load per row");
    constexpr uint64_t BLOCK = Size == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * Size)) - 1;
    const uint64_t tt = uint64_t{t & 0xFF} * 0x0101010101010101;
    uint64_t other = 0;
    for (int y = y0; y < y0 + Size; ++y) {
        uint64_t eight;
        std::memcpy(&eight, &type_plane[y][x0], sizeof eight);
        other |= eight ^ tt;
    }
    return (other & BLOCK) == 0;
}

// True when every map value of the Size x Size block whose top-left pixel is (x0, y0)
// has the type byte t; the caller has made sure that the block lies in the map. Empty
// pixels (type byte 0) and the wall mark (0xFF) count as other types.
template <int Size>
inline bool block_all_of_type(int x0, int y0, uint32_t t) {
    if constexpr (Size <= 8) {
        if (type_plane_valid) {
            check_type_plane(x0, y0, Size, Size);
            return plane_block_all_of_type<Size>(x0, y0, t);
        }
    }
    return map_block_all_of_type<Size>(x0, y0, t);
}
