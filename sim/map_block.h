// A quick test on a square block of the particle map, for the neighbourhood scans of
// the per-particle pass: most blocks hold nothing but the stepped particle's own
// element, and saying so takes one pass over the rows. Inside a pass the rows are read
// from the type plane (sim/world.h), eight pixels in one load; elsewhere from the map,
// two values at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The columns of sixteen bytes of the own row `ob` and the lower row `lb` that continue a
// run of the liquid t (the own byte t, the lower one t, the wall mark or `also`), as the
// bits of a movemask.
[[gnu::always_inline]] inline unsigned run_columns(__m128i ob, __m128i lb, uint8_t t, uint8_t also) {
    const __m128i liquid = _mm_set1_epi8(static_cast<char>(t)), wall = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i under = _mm_set1_epi8(static_cast<char>(also));
    const __m128i below = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(lb, liquid), _mm_cmpeq_epi8(lb, wall)),
                                       _mm_cmpeq_epi8(lb, under));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(ob, liquid), below)));
}
#endif

// plane_run_end, the type plane read sixteen columns at a time. The last load may reach
// past `end` (into the next row, or the plane's spare row); those columns are masked
// off. Leftward loads that would start before the row fall back to one column at a time.
[[gnu::noinline]] inline int plane_run_end_fast(int own, int lower, int j, int r, int end, uint8_t t,
                                                uint8_t also) {
    const uint8_t* o = type_plane[own];
    const uint8_t* l = type_plane[lower];
#if defined(__SSE2__)
    for (;;) {
        const int left = r > 0 ? end - j : j - end;  // columns still to look at
        if (left <= 0) return end;
        const int first = r > 0 ? j : j - 15;  // the next sixteen columns, lowest first
        if (first < 0) break;
        const __m128i ob = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + first));
        const __m128i lb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + first));
        unsigned stop = ~run_columns(ob, lb, t, also) & 0xFFFF;
        if (left < 16) stop &= r > 0 ? (1u << left) - 1 : 0xFFFFu << (16 - left);
        if (stop != 0) return r > 0 ? first + std::countr_zero(stop) : first + 31 - std::countl_zero(stop);
        if (left <= 16) return end;
        j += 16 * r;
    }
#endif
    for (; j != end; j += r)
        if (o[j] != t || (l[j] != t && l[j] != 0xFF && l[j] != also)) break;
    return j;
}

// plane_run_end_fast for a run of at most sixteen columns (the spread's usual reach of
// ten), inline: one load per row at the lowest column of the run (j, or end + 1 going
// left, which is never before the row), the columns past the run masked off; the same
// column as plane_run_end_fast, which takes longer runs.
[[gnu::always_inline]] inline int plane_run_end_short(int own, int lower, int j, int r, int end, uint8_t t,
                                                      uint8_t also) {
#if defined(__SSE2__)
    const int left = r > 0 ? end - j : j - end;  // columns to look at
    if (left <= 0) return end;
    if (left <= 16) {
        const int first = r > 0 ? j : end + 1;
        const __m128i ob = _mm_loadu_si128(reinterpret_cast<const __m128i*>(type_plane[own] + first));
        const __m128i lb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(type_plane[lower] + first));
        const unsigned stop = ~run_columns(ob, lb, t, also) & ((1u << left) - 1);
        if (stop == 0) return end;
        return r > 0 ? first + std::countr_zero(stop) : first + 31 - std::countl_zero(stop);
    }
#endif
    return plane_run_end_fast(own, lower, j, r, end, t, also);
}

// The sideways run of a liquid t: from column j, stepping by r (1 or -1) up to but not
// including column `end`, the first column where world row `own` does not hold t (by
// the map's type byte) or row `lower` holds none of t, the wall mark and the byte
// `also`; `end` if there is none. Read from the type plane, which must be valid; both
// rows lie in the world and every column from j up to `end` too (`end` itself may be -1
// or SIM_W). The checked build walks the map to the same column.
[[gnu::always_inline]] inline int plane_run_end(int own, int lower, int j, int r, int end, uint32_t t,
                                                uint32_t also) {
    const int stop =
        plane_run_end_short(own, lower, j, r, end, static_cast<uint8_t>(t), static_cast<uint8_t>(also));
#ifdef TEVRIN_CHECK_TYPE_BYTES
    int k = j;
    for (; k != end; k += r) {
        const uint32_t ob = particle_map[own][k] & 0xFF, lb = particle_map[lower][k] & 0xFF;
        if (ob != (t & 0xFF) || (lb != (t & 0xFF) && lb != 0xFF && lb != (also & 0xFF))) break;
    }
    if (k != stop) {
        std::fprintf(stderr, "tevrin: the type plane ends the run of rows %d/%d at %d, the map at %d\n", own, lower,
                     stop, k);
        std::abort();
    }
#endif
    return stop;
}

// The same where the lower row holds t or the wall mark.
[[gnu::always_inline]] inline int plane_run_end(int own, int lower, int j, int r, int end, uint32_t t) {
    return plane_run_end(own, lower, j, r, end, t, t);
}
