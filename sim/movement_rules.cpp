// The movement rule: may a particle step from its pixel (sx, sy) to (nx, ny)? Walls,
// the displacement table, VOID and BHOL act here. A permitted ordinary move updates the
// particle map for the mover and for whatever it pushes back into the source pixel.
// Runs for every attempted step of every particle, so the common case (no walls around,
// empty destination) takes few branches.
#include "sim/movement_rules.h"

#include <array>
#include <cstdint>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/world.h"

namespace {

// Movement class of each element: 0 none, 1 granular, 2 liquid.
constexpr auto movement_class = [] {
    std::array<uint8_t, ELEMENT_COUNT> m{};
    for (int e = 0; e < ELEMENT_COUNT; ++e) m[e] = static_cast<uint8_t>(elements[e].movement);
    return m;
}();

constexpr int MOVE_GRANULAR = 1;
constexpr int MOVE_LIQUID = 2;
constexpr int NO_PARTICLE = -1;
constexpr int WALL_MARK_TYPE = 0xFF;  // type byte of PMAP_WALL and of any non-particle value

// Cell coordinate of a world coordinate already known to be inside the world.
constexpr unsigned cell_of(int v) { return static_cast<unsigned>(v) / CELL_SIZE; }

constexpr bool in_world_fast(int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(SIM_W) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(SIM_H);
}

// The wall tests, in their order, for a move between cells with wall codes ws -> wd and
// charges cs -> cd. Returns -1 when none of them decides, else the result.
int wall_rules(int mt, int mover_class, int t, bool occupied_by_particle, int ws, int cs, int wd, int cd) {
    if (wd == WALL_EHOLE && cs == 0) return 1;  // taken in; the map is not updated
    if (wd == WALL_GAS && mover_class != 0 && mt != FIRE) return 0;
    if (ws == WALL_EHOLE && cs == 0 && wd != WALL_EHOLE && cd == 0) return 0;  // held inside
    if (mover_class != MOVE_LIQUID && wd == WALL_LIQUID) return 0;
    if ((mt == NEUT || mt == PHOT) && wd == WALL_ELECTRONIC && cd == 0) return 0;
    // The displaced particle would land in a liquid-only wall.
    if (occupied_by_particle && ws == WALL_LIQUID && (t >= ELEMENT_COUNT || movement_class[t] != MOVE_LIQUID))
        return 0;
    if (wd == WALL_AIR) return 0;
    if (mover_class != MOVE_GRANULAR && wd == WALL_GRANULAR) return 0;
    return -1;
}

}  // namespace

int attempt_move(int index, int sx, int sy, int nx, int ny) {
    if (!in_world_fast(nx, ny)) return 0;
    if (nx == sx && ny == sy) return 1;
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(MAX_PARTICLES)) return 0;

    Particle& mover = particles[index];
    const int mt = mover.type;
    if (static_cast<unsigned>(mt) >= static_cast<unsigned>(ELEMENT_COUNT)) return 0;

    // The map's type byte can lag behind a type change made this frame; the occupant's
    // type is its record's (occupant_type).
    uint32_t v = particle_map[ny][nx];
    int t = 0;
    int j = NO_PARTICLE;
    if (v != 0) {
        if (v < PMAP_PARTICLE_LIMIT) {
            j = pmap_index(v);
            t = occupant_type(v);
            v = (v & ~0xFFu) | static_cast<uint32_t>(t & 0xFF);
        } else {
            t = WALL_MARK_TYPE;
        }
    }

    const bool occupied = pmap_is_particle(v);  // false for a slot-0 entry whose type is 0
    if (occupied) {
        // Photons pass through glass, photons, cloners and a lit liquid crystal.
        if (mt == PHOT && (t == GLAS || t == PHOT || t == CLNE || (t == LCRY && particles[j].life > 5)))
            return 1;
        if (t == VOID) {
            set_type(mover, 0);
            return 0;
        }
        if (t == BHOL) {
            set_type(mover, 0);
            if (!compat_mode) {
                float& hole = temperature_of(j);
                hole = clamp_float(temperature_of(index) / 2.0f + hole, TEMP_MIN, TEMP_MAX);
            }
            return 0;
        }
    }
    if (mt == STKM) return 1;  // the stick figure places itself

    const bool source_in_world = in_world_fast(sx, sy);
    const int wd = wall_map[cell_of(ny)][cell_of(nx)];
    const int ws = source_in_world ? wall_map[cell_of(sy)][cell_of(sx)] : 0;
    if ((wd | ws) != 0) {
        const int cd = wall_charge[cell_of(ny)][cell_of(nx)];
        const int cs = source_in_world ? wall_charge[cell_of(sy)][cell_of(sx)] : 0;
        const int r = wall_rules(mt, movement_class[mt], t, occupied, ws, cs, wd, cd);
        if (r >= 0) return r;
    }

    if (v != 0 && (t >= ELEMENT_COUNT || !displace_table[mt][t])) return 0;
    // Concrete does not sink through concrete.
    if (mt == CNCT && sy < ny && source_in_world && pmap_type(particle_map[sy + 1][sx]) == CNCT) return 0;

    set_pmap(nx, ny, pmap_value(index, mt));
    if (source_in_world) set_pmap(sx, sy, v);
    if (occupied) {
        Particle& pushed = particles[j];
        pushed.x += static_cast<float>(sx - nx);
        pushed.y += static_cast<float>(sy - ny);
    }
    return 1;
}
