// The neighbour pass of burning particles: ignition of flammable neighbours, the
// compatibility-mode melting, thawing and quenching, and the call into spark
// conduction for a SPRK.
#include "sim/burning.h"

#include "sim/electricity.h"
#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/rng.h"

namespace {

// Elements a spark never sets alight.
constexpr bool spark_proof(int rt) { return is_one_of(rt, {RBDM, LRBD, INSL, SWCH}); }

// Elements that FIRE and PLSM do not melt (only lava does).
constexpr bool flame_proof(int rt) {
    return is_one_of(rt, {METL, ETRD, PSCN, NSCN, NTCT, PTCT, BMTL, BRMT, SALT});
}

bool runs_pass(const StepContext& c) {
    if (!neighbour_pass_may_run(c)) return false;
    if (c.t != PHOT || c.fission) return true;
    return R(10) == 0;  // a photon, now and then
}

// Lava without life left turns back into what it melted from (STNE when unknown).
void solidify(StepContext& c, Particle& p) {
    p.life = 0;
    const int k = carried_element(p.carried_type);
    set_type(p, k != 0 ? k : STNE);
    p.carried_type = 0;
    c.t = p.type;
}

// Sets neighbour j (element rt, cell pressure jp) alight. Returns true when it caught.
bool ignite(StepContext& c, int j, int rt, float jp) {
    const ElementType& e = elements[rt];
    if (!(c.open || e.explosiveness != 0) || e.flammability == 0) return false;
    if (c.t == SPRK && spark_proof(rt)) return false;
    if (R(1000) >= static_cast<int>(10.0f * jp) + e.flammability) return false;
    Particle& n = particles[j];
    set_type(n, FIRE);
    temperature_of(j) = 422.0f + static_cast<float>(e.flammability / 2);
    n.life = 180 + R(80);
    if (e.explosiveness != 0) step_pressure(c) += 0.25f;
    return true;
}

enum class Pass { go_on, end };

// The compatibility-mode rules for neighbour j: melting, thawing and quenching. Returns
// end when the pass is over for this particle (it solidified or was removed).
Pass compat_rules(StepContext& c, Particle& p, int j, int rt, float jp) {
    Particle& n = particles[j];
    int lpv = static_cast<int>(jp);
    if (lpv < 1) lpv = 1;

    const ElementType& e = elements[rt];
    bool flame = c.t == FIRE || c.t == PLSM;
    if (e.meltability != 0 && !(flame && flame_proof(rt)) && R(1000) < e.meltability * lpv) {
        if (c.t == LAVA && p.life <= 0) {
            solidify(c, p);
            return Pass::end;
        }
        int memory = rt == BRMT ? BMTL : rt;
        if (memory == SAND) memory = GLAS;
        set_type(n, LAVA);
        n.carried_type = memory;
        n.life = 240 + R(120);
    }
    if (is_one_of(rt, {ICE, SNOW})) {
        set_type(n, WATR);
        if (c.t == FIRE) {
            remove_current(c);
            return Pass::end;
        }
        if (c.t == LAVA) {
            set_type(p, STNE);
            p.life = 0;
            c.t = STNE;
            return Pass::end;
        }
    }
    if (is_one_of(rt, {WATR, DSTW, SLTW})) {
        remove_particle(j);
        if (c.t == FIRE) {
            remove_current(c);
            return Pass::end;
        }
        if (c.t == LAVA) {
            solidify(c, p);
            return Pass::end;
        }
    }
    return Pass::go_on;
}

}  // namespace

void neighbour_pass(StepContext& c) {
    if (!runs_pass(c)) return;
    Particle& p = step_particle(c);
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (dx == 0 && dy == 0) continue;
            int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            uint32_t v = particle_map[py][px];
            if (!pmap_is_particle(v)) continue;
            int jcx = px / CELL_SIZE, jcy = py / CELL_SIZE;
            if (!wall_is_open(jcx, jcy)) continue;
            int j = pmap_index(v);
            // The neighbour's element: the map's type byte unless its particle has
            // changed element this frame (occupant_type), so that a neighbour that does
            // not catch fire is not looked up in the particle array.
            int rt = occupant_type(v);
            float jp = air_pressure[jcy][jcx];

            if (ignite(c, j, rt, jp)) continue;
            if (compat_mode && c.t != SPRK && compat_rules(c, p, j, rt, jp) == Pass::end) return;
            if (c.t == SPRK) {
                spark_conduction(c, j, dx, dy);
                if (c.removed) return;
            }
        }
    }
}
