// Heat exchange and the phase rules: burn, cool, melt, condense, boil, each read from
// the phase_rules row of the working element, with the special cases of ICE (it keeps
// what it froze from), LAVA (it keeps what it melted from) and LN2 (it boils away).
#include "sim/heat.h"

#include "sim/elements.h"
#include "sim/phase_rules.h"
#include "sim/rng.h"

namespace {

// The particle named at neighbour pixel (px, py) if it takes part in the exchange, else
// null. The caller has checked the bounds.
Particle* exchange_partner(const Particle& self, int px, int py) {
    uint32_t v = particle_map[py][px];
    if (!pmap_is_particle(v)) return nullptr;
    Particle& n = particles[pmap_index(v)];
    if (n.type == 0 || self.type == 0 || elements[n.type].heat_conductivity <= 0) return nullptr;
    return &n;
}

// Averages the temperature of the particle and its counted neighbours: the particle
// takes the mean first, then every counted neighbour is set to it.
float exchange_heat(const StepContext& c, Particle& p) {
    float sum = 0.0f;
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            if (Particle* n = exchange_partner(p, px, py)) {
                sum += n->temperature;
                ++count;
            }
        }
    }
    float mean = (sum + p.temperature) / static_cast<float>(count + 1);
    p.temperature = mean;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            int px = c.x + dx, py = c.y + dy;
            if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
            if (Particle* n = exchange_partner(p, px, py)) n->temperature = mean;
        }
    }
    return mean;
}

// What a particle melting into lava will solidify back into.
int lava_memory(int type) {
    if (type == BRMT) type = BMTL;
    if (type == SAND || type == BGLA) type = GLAS;
    return type;
}

// A solid melts at its liquid temperature (unless it is past boiling with somewhere to
// boil to); ice also melts above the freezing point of what it froze from.
bool melts(const StepContext& c, const Particle& p, const PhaseRule& rule, float pt) {
    if (rule.phase == PHASE_SOLID && rule.liquid_to != 0 && pt >= rule.liquid_temp &&
        (pt <= rule.boil_temp || rule.boil_to == 0))
        return true;
    if (c.t != ICE) return false;
    int k = p.carried_type;
    return k >= 0 && k < ELEMENT_COUNT && pt > phase_rules[k].cool_temp;
}

// Applies the first phase rule of c.t that matches temperature pt. ctemp shifts the
// boiling and condensing points with the pressure.
void apply_phase_rules(StepContext& c, Particle& p, float pt, int ctemp) {
    const PhaseRule& rule = phase_rules[c.t];

    if (rule.burn_to != 0 && pt >= rule.burn_temp) {
        p.type = rule.burn_to;
        if (p.type == FIRE || p.type == PLSM) p.life = 120 + R(50);
    } else if (rule.cool_to != 0 && pt <= rule.cool_temp) {
        if (c.t == LAVA && p.carried_type != 0) {
            p.type = p.carried_type;
            p.life = 0;
            p.carried_type = 0;
        } else if (rule.cool_to == ICE) {
            // Ice remembers what it froze from, and melts back into it.
            p.carried_type = p.type;
            p.type = ICE;
        } else {
            p.type = rule.cool_to;
            p.life = 0;
        }
    } else if (melts(c, p, rule, pt)) {
        if (rule.liquid_to == LAVA) {
            p.life = 240 + R(120);
            p.carried_type = lava_memory(p.type);
            p.type = LAVA;
        } else if (c.t == ICE && p.carried_type != 0) {
            p.type = p.carried_type;
            p.carried_type = 0;
        } else {
            p.type = rule.liquid_to;
        }
    } else if (rule.phase == PHASE_GAS && rule.liquid_to != 0 && pt - ctemp <= rule.liquid_temp) {
        p.type = rule.liquid_to;
    } else if ((rule.phase == PHASE_LIQUID || rule.phase == PHASE_SOLID) &&
               (rule.boil_to != 0 || c.t == LN2) && pt - ctemp >= rule.boil_temp) {
        if (c.t == SLTW && R(6) == 0) {
            p.type = SALT;  // the water boils off and leaves its salt
        } else {
            p.type = rule.boil_to;  // 0 for LN2: it vanishes
            step_pressure(c) += 0.5f;
            if (p.type == FIRE) p.life = 120 + R(50);
        }
    } else {
        return;
    }
    c.t = p.type;
}

}  // namespace

void heat_step(StepContext& c) {
    Particle& p = step_particle(c);
    int ctemp = static_cast<int>(2.0f * step_pressure(c));
    if (R(250) >= elements[c.t].heat_conductivity) return;

    c.pt = exchange_heat(c, p);
    apply_phase_rules(c, p, c.pt, ctemp);

    if (c.t == URAN && step_pressure(c) > 0.0f)
        p.temperature = (step_pressure(c) / 2000.0f + 1.0f) * (p.temperature + 273.0f) - 273.0f;
    if (c.t == LAVA) p.life = static_cast<int>(clamp_float((c.pt - 700.0f) / 7.0f, 0.0f, 400.0f));
    p.temperature = clamp_float(p.temperature, TEMP_MIN, TEMP_MAX);
    c.pt = p.temperature;
}
