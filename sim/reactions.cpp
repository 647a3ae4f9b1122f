// The per-element reaction blocks. The dispatcher picks the block of the working
// element; each block scans its neighbourhood once, testing its rules for every
// neighbour in order (a rule sees what the rules before it changed), and never stops
// the scan early. Step 19 holds the cloner, the end of ionised neon and fire burning
// out into smoke.
#include "sim/reactions.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sim/electricity.h"
#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/particles.h"
#include "sim/rng.h"

namespace {

// Visits the neighbours of the start pixel within `radius` (dx outer, dy inner, centre
// skipped), rows 1 and below, whose map value names a particle. visit(j, rt, px, py)
// gets the neighbour's index, the map's type byte and its pixel.
template <typename Visit>
void for_each_neighbour(const StepContext& c, int radius, Visit visit) {
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            const uint32_t v = particle_map[py][px];
            if (!pmap_is_particle(v)) continue;
            visit(pmap_index(v), pmap_type(v), px, py);
        }
    }
}

// A set of element ids as one bit each (every id is below 64).
using TypeMask = uint64_t;
static_assert(ELEMENT_COUNT <= 64);

constexpr TypeMask mask_of(std::initializer_list<int> set) {
    TypeMask m = 0;
    for (int e : set) m |= TypeMask{1} << e;
    return m;
}

// A scan of the 5 x 5 block visits the pixels (dx, dy) in the order dx outer, dy inner;
// here pixel (dx, dy) (from 0) is bit 5 * dx + dy of a block mask, so that the set bits
// from the lowest up come in the scan's order. SPREAD[r]: the bits of the pixels of
// row 0 whose columns are the bits of the five-bit row mask r (row dy: shifted by dy).
constexpr auto SPREAD = [] {
    std::array<uint32_t, 32> t{};
    for (int r = 0; r < 32; ++r)
        for (int dx = 0; dx < 5; ++dx)
            if ((r >> dx) & 1) t[r] |= uint32_t{1} << (5 * dx);
    return t;
}();
constexpr uint32_t BLOCK5_CENTRE = uint32_t{1} << (5 * 2 + 2);

// The block mask of the pixels of the 5 x 5 block whose top-left pixel is (x0, y0) with
// a type byte in Wanted or of 64 and above, read from the map.
template <TypeMask Wanted>
inline uint32_t map_block5_wanted(int x0, int y0) {
    uint32_t m = 0;
    for (int dx = 0; dx < 5; ++dx)
        for (int dy = 0; dy < 5; ++dy) {
            const uint32_t rt = particle_map[y0 + dy][x0 + dx] & 0xFF;
            if (rt >= 64 || ((Wanted >> rt) & 1)) m |= uint32_t{1} << (5 * dx + dy);
        }
    return m;
}

#if defined(__SSE2__)
// The lanes of v that hold an element of M or a byte of 64 and above, as 0xFF.
template <TypeMask M>
inline __m128i lanes_wanted(__m128i v) {
    if constexpr (M == 0) {
        const __m128i z = _mm_setzero_si128();
        return _mm_cmpeq_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), z), z);
    } else {
        const __m128i e = _mm_set1_epi8(static_cast<char>(std::countr_zero(M)));
        return _mm_or_si128(_mm_cmpeq_epi8(v, e), lanes_wanted<M & (M - 1)>(v));
    }
}
#endif

// The same from the type plane, which must be valid: one 8-byte load per row (the
// bytes past the block are left out). The checked build asks the map too.
template <TypeMask Wanted>
inline uint32_t plane_block5_wanted(int x0, int y0) {
    check_type_plane(x0, y0, 5, 5);
    uint64_t r[5];
    for (int k = 0; k < 5; ++k) std::memcpy(&r[k], &type_plane[y0 + k][x0], sizeof r[k]);
    uint32_t row[5];
#if defined(__SSE2__)
    // The 25 bytes in 32 lanes: rows 0 and 1 in lanes 0-4 and 8-12 with row 4 in lanes
    // 5-7 and 13-14, rows 2 and 3 in lanes 16-20 and 24-28 (the rest is not looked at).
    constexpr uint64_t FIVE = (uint64_t{1} << 40) - 1;
    const uint64_t a0 = (r[0] & FIVE) | (r[4] << 40);
    const uint64_t a1 = (r[1] & FIVE) | ((r[4] >> 24) << 40);
    const __m128i a = _mm_set_epi64x(static_cast<long long>(a1), static_cast<long long>(a0));
    const __m128i b = _mm_set_epi64x(static_cast<long long>(r[3]), static_cast<long long>(r[2]));
    const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(lanes_wanted<Wanted>(a))) |
                       static_cast<uint32_t>(_mm_movemask_epi8(lanes_wanted<Wanted>(b))) << 16;
    row[0] = m & 31;
    row[1] = (m >> 8) & 31;
    row[2] = (m >> 16) & 31;
    row[3] = (m >> 24) & 31;
    row[4] = ((m >> 5) & 7) | ((m >> 10) & 0x18);
#else
    for (int k = 0; k < 5; ++k) {
        row[k] = 0;
        for (int i = 0; i < 5; ++i) {
            const uint32_t rt = (r[k] >> (8 * i)) & 0xFF;
            if (rt >= 64 || ((Wanted >> rt) & 1)) row[k] |= 1u << i;
        }
    }
#endif
    const uint32_t mask =
        SPREAD[row[0]] | SPREAD[row[1]] << 1 | SPREAD[row[2]] << 2 | SPREAD[row[3]] << 3 | SPREAD[row[4]] << 4;
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (mask != map_block5_wanted<Wanted>(x0, y0)) {
        std::fprintf(stderr, "tevrin: the type plane and the map disagree on the block at (%d, %d)\n", x0, y0);
        std::abort();
    }
#endif
    return mask;
}

// for_each_neighbour for blocks whose rules all test the neighbour's map type, in the
// 5 x 5 block: only neighbours whose type is in Wanted are visited. A rule that cannot
// fire for a neighbour draws no random number and changes nothing, so leaving such
// neighbours out is the same scan, and most scans (water in water) visit nobody. Map
// type bytes of 64 and above cannot be told apart by the mask and are always visited.
template <TypeMask Wanted, typename Visit>
void for_each_neighbour_of(const StepContext& c, Visit visit) {
    constexpr int Radius = 2;
    const bool inside = c.x >= Radius && c.x < SIM_W - Radius && c.y >= Radius + 1 && c.y < SIM_H - Radius;
    if (!inside) {
        for_each_neighbour(c, Radius, [&](int j, int rt, int px, int py) {
            if (rt >= 64 || ((Wanted >> rt) & 1)) visit(j, rt, px, py);
        });
        return;
    }
    // The pixels to look at, from the block's type bytes: from the type plane in the
    // pass, else from the map. Their bits are taken from the lowest up, which is the
    // scan's order. The visits write no map value (they change elements in place), so
    // the bytes read before the scan are those the scan meets (the checked build looks
    // again at the end).
    const int x0 = c.x - Radius, y0 = c.y - Radius;
    const uint32_t wanted =
        (type_plane_valid ? plane_block5_wanted<Wanted>(x0, y0) : map_block5_wanted<Wanted>(x0, y0)) &
        ~BLOCK5_CENTRE;
    for (uint32_t m = wanted; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        const int px = x0 + k / 5, py = y0 + k % 5;
        const uint32_t v = particle_map[py][px];
        if (pmap_is_particle(v)) visit(pmap_index(v), static_cast<int>(v & 0xFF), px, py);
    }
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (wanted != (map_block5_wanted<Wanted>(x0, y0) & ~BLOCK5_CENTRE)) {
        std::fprintf(stderr, "tevrin: a visit of the scan of slot %d wrote the map\n", c.i);
        std::abort();
    }
#endif
}

// The stepped particle turns into `type`; later rules and steps see the new element.
void become(StepContext& c, int type) {
    set_type(step_particle(c), type);
    c.t = type;
}

// Rubidium and water: the particle bursts into a short flame.
void flare_up(StepContext& c) {
    become(c, FIRE);
    step_particle(c).life = 4;
}

constexpr bool is_rubidium(int rt) { return rt == RBDM || rt == LRBD; }

// Elements that lightning sparks.
constexpr bool lightning_conductor(int rt) {
    return is_one_of(rt, {METL, ETRD, PSCN, NSCN, NTCT, PTCT, BMTL, RBDM, LRBD, BRMT, NBLE});
}

// Elements lightning passes by without blasting the air.
constexpr bool lightning_proof(int rt) {
    return is_one_of(rt, {CLNE, THDR, SPRK, DMND, FIRE, NEUT, PHOT, NONE});
}

// Elements whose contact sets acid alight together with them.
constexpr bool acid_ignites(int rt) { return is_one_of(rt, {C4, NITR, GUN, RBDM, LRBD}); }

}  // namespace

void element_behaviour(StepContext& c) {
    // clang-format off
    switch (c.t) {
        case THDR: thdr_block(c); break;
        case ICE: case SNOW: ice_snow_block(c); break;
        case NTCT: case PTCT: ntct_ptct_block(c); break;
        case PLNT: plnt_block(c); break;
        case WATR: case DSTW: water_block(c); break;
        case SLTW: sltw_block(c); break;
        case WTRV: wtrv_block(c); break;
        case ACID: acid_block(c); break;
        case NEUT: neut_block(c); break;
        case PHOT: phot_block(c); break;
        case LCRY: lcry_block(c); break;
        case BTRY: btry_block(c); break;
        case SWCH: swch_block(c); break;
        default: break;
    }
    // clang-format on
    if (c.removed) return;
    if (c.t == SWCH) switch_countdown(c);
}

void thdr_block(StepContext& c) {
    Particle& p = step_particle(c);
    // The bolt keeps scanning after it is used up, so one bolt can spark several
    // conductors and blast the air once for every other neighbour.
    for_each_neighbour(c, 2, [&](int j, int rt, int, int) {
        Particle& n = particles[j];
        if (lightning_conductor(rt) && n.carried_type != SPRK) {
            become(c, NONE);
            // The map's type byte can lag behind a spark made earlier in this frame;
            // that spark is left as it is rather than made to carry a spark.
            if (n.type != SPRK) {
                n.carried_type = n.type;
                set_type(n, SPRK);
                n.life = 4;
            }
            return;
        }
        if (lightning_proof(rt)) return;
        step_pressure(c) += 100.0f;
        if (compat_mode && R(200) == 0) {
            become(c, FIRE);
            p.life = 120 + R(50);
        } else {
            become(c, NONE);
        }
    });
}

void ice_snow_block(StepContext& c) {
    const auto visit = [&](int j, int rt, int, int) {
        Particle& n = particles[j];
        if ((rt == SALT || rt == SLTW) && R(1000) == 0) {
            become(c, SLTW);
            set_type(n, SLTW);
        }
        if (!compat_mode) return;
        const bool water = rt == WATR || rt == DSTW;
        if (water && R(1000) == 0) {
            become(c, ICE);
            set_type(n, ICE);
        }
        if (c.t == SNOW && water && R(1000) < 15) become(c, WATR);
    };
    constexpr TypeMask salt = mask_of({SALT, SLTW});
    if (compat_mode)
        for_each_neighbour_of<salt | mask_of({WATR, DSTW})>(c, visit);
    else
        for_each_neighbour_of<salt>(c, visit);
}

void plnt_block(StepContext& c) {
    for_each_neighbour_of<mask_of({WATR, LAVA})>(c, [&](int j, int rt, int, int) {
        if (rt == WATR && R(250) == 0) {
            set_type(particles[j], PLNT);  // the plant grows into the water
            return;
        }
        if (rt == LAVA && R(250) == 0) flare_up(c);
    });
}

void water_block(StepContext& c) {
    const auto visit = [&](int j, int rt, int, int) {
        Particle& n = particles[j];
        if (rt == FIRE || rt == LAVA) {
            if (compat_mode && R(10) == 0) become(c, WTRV);
        } else if (rt == SALT && R(250) == 0) {
            become(c, SLTW);
            set_type(n, SLTW);
        }
        if ((rt == WATR || rt == SLTW) && c.t == DSTW && R(500) == 0) become(c, WATR);
        if (rt == SLTW && c.t == DSTW && R(500) == 0) become(c, SLTW);
        if (is_rubidium(rt) && (compat_mode || step_temperature(c) > 12.0f) && R(500) == 0) flare_up(c);
    };
    // Distilled water stays distilled as long as it meets only distilled water. The
    // neighbours wanted are chosen once, before the scan.
    constexpr TypeMask wanted = mask_of({FIRE, LAVA, SALT, RBDM, LRBD});
    if (c.t == DSTW)
        for_each_neighbour_of<wanted | mask_of({WATR, SLTW})>(c, visit);
    else
        for_each_neighbour_of<wanted>(c, visit);
}

void sltw_block(StepContext& c) {
    for_each_neighbour_of<mask_of({FIRE, LAVA, SALT, RBDM, LRBD})>(c, [&](int j, int rt, int, int) {
        Particle& n = particles[j];
        if (rt == FIRE || rt == LAVA) {
            if (compat_mode && R(10) == 0) {
                become(c, SALT);
                set_type(n, WTRV);
            }
        } else if (rt == SALT && R(10000) == 0) {
            set_type(n, SLTW);
        }
        if (is_rubidium(rt) && step_temperature(c) > 12.0f && R(500) == 0) flare_up(c);
    });
}

void wtrv_block(StepContext& c) {
    constexpr TypeMask wanted = mask_of({WATR, DSTW, SLTW, RBDM, LRBD, ICE, SNOW});
    for_each_neighbour_of<wanted>(c, [&](int j, int rt, int, int) {
        Particle& n = particles[j];
        if (is_one_of(rt, {WATR, DSTW, SLTW}) && R(1000) == 0 && compat_mode) {
            become(c, WATR);
            set_type(n, WATR);
        }
        if (is_rubidium(rt) && step_temperature(c) > 12.0f && R(500) == 0) flare_up(c);
        if ((rt == ICE || rt == SNOW) && R(1000) == 0 && compat_mode) {
            become(c, WATR);
            if (R(1000) == 0) set_type(n, WATR);
        }
    });
}

void acid_block(StepContext& c) {
    Particle& p = step_particle(c);
    // The acid's life is its strength: each dissolution costs one, and it is spent
    // when it meets something it cannot dissolve at exactly 50.
    for_each_neighbour(c, 2, [&](int j, int rt, int, int) {
        if (rt == ACID) return;
        Particle& n = particles[j];
        if (acid_ignites(rt)) {
            flare_up(c);
            set_type(n, FIRE);
            n.life = 4;
        } else if (rt != CLNE && is_element_id(n.type) && R(1000) < elements[n.type].acid_solubility &&
                   p.life > 49) {
            --p.life;
            set_type(n, NONE);  // dissolved; the next frame step frees the slot
        } else if (p.life == 50) {
            p.life = 0;
            become(c, NONE);
        }
    });
}

void neut_block(StepContext& c) {
    Particle& p = step_particle(c);
    const int strength = static_cast<int>(step_pressure(c)) + 3;
    for_each_neighbour(c, 1, [&](int j, int rt, int px, int py) {
        Particle& n = particles[j];
        if (rt == WATR || rt == ICE || rt == SNOW) {
            p.vx *= 0.995f;
            p.vy *= 0.995f;
        }
        if (rt == PLUT && R(1000) < strength) {
            if (R(100) < 33) {
                create_particle(j, px, py, R(2) ? LAVA : URAN);
            } else {
                // The freed neutron flies on with this one.
                create_particle(j, px, py, NEUT);
                n.vx = 0.25f * n.vx + p.vx;
                n.vy = 0.25f * n.vy + p.vy;
            }
            step_pressure(c) += 10.0f;
            c.fission = true;
        }
        if (rt == GUN && R(1000) < 15) set_type(n, DUST);
        if (rt == WATR && R(100) < 15) set_type(n, DSTW);
        if (rt == C4 && R(1000) < 15) set_type(n, GOO);
        if (rt == NITR && R(1000) < 15) set_type(n, OIL);
        if (rt == OIL && R(1000) < 5) set_type(n, GAS);
        if (rt == PLNT && R(100) < 5) set_type(n, WOOD);
    });
}

// Photons are not slowed by water or ice: they keep flying in straight lines.
void phot_block(StepContext&) {}

void late_reactions(StepContext& c) {
    Particle& p = step_particle(c);
    if (c.t == CLNE) {
        if (p.carried_type == 0) {
            // The cloner takes the last thing it finds around it, its own pixel included.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int px = c.x + dx, py = c.y + dy;
                    if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
                    const uint32_t v = particle_map[py][px];
                    const int rt = pmap_type(v);
                    if (v != 0 && rt != CLNE && rt != STKM && rt != 0xFF) p.carried_type = rt;
                }
            }
        }
        const int k = carried_element(p.carried_type);
        if (k != 0) create_particle(-1, c.x - 1 + R(3), c.y - 1 + R(3), k);
    }
    if (c.t == PLSM && p.carried_type == NBLE && p.life < 2) {
        set_type(p, NBLE);  // ionised neon falls back to gas; this step goes on as plasma
        p.life = 0;
    }
    if (c.t == FIRE && p.life < 2) {
        become(c, SMKE);
        p.life = 250 + R(20);
    }
}
