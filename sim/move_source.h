// The movement rule's fast path for the tries of one pixel move. From one try to the
// next the mover, its source pixel and the source cell's wall stay the same, so they
// are looked up once (MoveSource); try_move then settles the common cases (no wall at
// either end, an empty destination or an ordinary occupant) inline and hands everything
// else to attempt_move. Its result and its effects are those of attempt_move in every
// case.
#pragma once

#include <array>
#include <cstdint>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/movement_rules.h"
#include "sim/world.h"

// What the movement rule makes of an ordinary move of element `mover` onto a pixel that
// the element `occupant` holds, when no wall is involved at either end.
enum OccupantRule : uint8_t {
    OCCUPANT_REFUSES,  // the mover may not push it aside
    OCCUPANT_SWAPS,    // it moves into the mover's source pixel
    OCCUPANT_SPECIAL,  // an empty slot, VOID or BHOL: the full rule decides
};
inline constexpr auto occupant_rules = [] {
    std::array<std::array<uint8_t, ELEMENT_COUNT>, ELEMENT_COUNT> rules{};
    for (int m = 0; m < ELEMENT_COUNT; ++m)
        for (int o = 0; o < ELEMENT_COUNT; ++o)
            rules[m][o] = (o == NONE || o == VOID || o == BHOL) ? OCCUPANT_SPECIAL
                          : displace_table[m][o]                ? OCCUPANT_SWAPS
                                                                : OCCUPANT_REFUSES;
    return rules;
}();

struct MoveSource {
    int index;             // the mover
    int sx, sy;            // its source pixel
    int mt;                // its type when the source was taken
    const uint8_t* rules;  // occupant_rules[mt]
    bool fast;             // source in the world without a wall, and the mover none of PHOT, STKM, CNCT
};

// The source of particle `index` at pixel (sx, sy), with its current type.
inline MoveSource move_source(int index, int sx, int sy) {
    MoveSource s{index, sx, sy, 0, nullptr, false};
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(MAX_PARTICLES)) return s;
    s.mt = particles[index].type;
    if (static_cast<unsigned>(s.mt) >= static_cast<unsigned>(ELEMENT_COUNT)) return s;
    s.rules = occupant_rules[s.mt].data();
    s.fast = in_world(sx, sy) && wall_map[sy / CELL_SIZE][sx / CELL_SIZE] == WALL_NONE && s.mt != PHOT &&
             s.mt != STKM && s.mt != CNCT;
    return s;
}

enum class Try : uint8_t { refused, moved, gone };

// The full rule for one try, out of line: moved, refused, or gone when the mover was
// destroyed (VOID, BHOL), which ends its step.
inline Try try_move_by_rule(const MoveSource& s, int nx, int ny) {
    if (attempt_move(s.index, s.sx, s.sy, nx, ny)) return Try::moved;
    return particles[s.index].type == 0 ? Try::gone : Try::refused;
}

// try_move for a fast source and a destination (nx, ny) inside the world in a cell
// without a wall, which the caller has made sure of.
inline Try try_open_move(const MoveSource& s, int nx, int ny) {
    if (nx == s.sx && ny == s.sy) return Try::moved;
    const uint32_t v = particle_map[ny][nx];
    if (v == 0) {
        set_pmap(nx, ny, pmap_value(s.index, s.mt));
        set_pmap(s.sx, s.sy, 0);
        return Try::moved;
    }
    if (v >= PMAP_PARTICLE_LIMIT) return Try::refused;  // the wall mark: never entered
    const int j = pmap_index(v);
    const auto t = static_cast<unsigned>(occupant_type(v));
    if (t < static_cast<unsigned>(ELEMENT_COUNT)) {
        const uint8_t rule = s.rules[t];
        if (rule == OCCUPANT_REFUSES) return Try::refused;
        if (rule == OCCUPANT_SWAPS) {
            set_pmap(nx, ny, pmap_value(s.index, s.mt));
            set_pmap(s.sx, s.sy, pmap_value(j, static_cast<int>(t)));
            Particle& occupant = particles[j];
            occupant.x += static_cast<float>(s.sx - nx);
            occupant.y += static_cast<float>(s.sy - ny);
            return Try::moved;
        }
    }
    return try_move_by_rule(s, nx, ny);
}

// True when try_open_move would refuse a move onto a pixel whose map value is v
// without changing anything: the wall mark, or an occupant the mover may not push
// aside. False means: try it.
inline bool open_move_refused(const MoveSource& s, uint32_t v) {
    if (v - 1 >= PMAP_PARTICLE_LIMIT - 1) return v != 0;  // empty: try it; the wall mark: refused
    const auto t = static_cast<unsigned>(occupant_type(v));
    return t < static_cast<unsigned>(ELEMENT_COUNT) && s.rules[t] == OCCUPANT_REFUSES;
}

// refusing_types[m]: bit o set when mover m may not push an occupant of element o
// aside (OCCUPANT_REFUSES).
inline constexpr auto refusing_types = [] {
    std::array<uint64_t, ELEMENT_COUNT> masks{};
    for (int m = 0; m < ELEMENT_COUNT; ++m)
        for (int o = 0; o < ELEMENT_COUNT; ++o)
            if (occupant_rules[m][o] == OCCUPANT_REFUSES) masks[m] |= uint64_t{1} << o;
    return masks;
}();

// open_move_refused from the map value alone, while all_type_bytes_trusted: true when
// v is the wall mark or its type byte is an element the mover refuses. False may also
// mean "not known from the byte" (bytes that are no element id); the caller then asks
// open_move_refused.
inline bool refused_by_byte(uint64_t refusing, uint32_t v) {
    const uint32_t b = v & 0xFF;
    return b == 0xFF || (b < 64 && ((refusing >> b) & 1));
}

// One try of the movement rule, attempt_move(s.index, s.sx, s.sy, nx, ny), for a mover
// whose type is still s.mt.
inline Try try_move(const MoveSource& s, int nx, int ny) {
    const auto ux = static_cast<unsigned>(nx), uy = static_cast<unsigned>(ny);
    if (s.fast && ux < static_cast<unsigned>(SIM_W) && uy < static_cast<unsigned>(SIM_H) &&
        wall_map[uy / CELL_SIZE][ux / CELL_SIZE] == WALL_NONE)
        return try_open_move(s, nx, ny);
    return try_move_by_rule(s, nx, ny);
}
