// Heat exchange and the phase rules: burn, cool, melt, condense, boil, each read from
// the phase_rules row of the working element, with the special cases of ICE (it keeps
// what it froze from), LAVA (it keeps what it melted from) and LN2 (it boils away).
#include "sim/heat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "sim/elements.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/phase_rules.h"
#include "sim/rng.h"

namespace {

// Elements whose particles take part in the exchange: a heat conductivity above 0 (an
// empty slot, type 0, never does).
constexpr auto conducts_heat = [] {
    std::array<bool, ELEMENT_COUNT> t{};
    for (int e = 1; e < ELEMENT_COUNT; ++e) t[e] = elements[e].heat_conductivity > 0;
    return t;
}();

// conducts_heat by the map's type byte: false for the bytes that are no element id.
constexpr auto conducts_heat_byte = [] {
    std::array<bool, 256> t{};
    for (int e = 1; e < ELEMENT_COUNT; ++e) t[e] = conducts_heat[e];
    return t;
}();

// The exchange's shortcut for a block of one element (below) in the checked build: the
// 3 x 3 block must still hold only c.t, which conducts, in trusted bytes.
inline void check_all_count([[maybe_unused]] const StepContext& c) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    const uint32_t* mid = &particle_map[c.y][c.x];
    bool all = conducts_heat[c.t] && block_all_of_type<3>(c.x - 1, c.y - 1, static_cast<uint32_t>(c.t));
    for (int k = 0; k < 8 && all; ++k) {
        const uint32_t v = mid[NEIGHBOUR_OFFSET[k]];
        all = pmap_is_particle(v) && occupant_type(v) == c.t;
    }
    if (!all) {
        std::fprintf(stderr, "tevrin: the 3 x 3 block of slot %d changed before its heat exchange\n", c.i);
        std::abort();
    }
#endif
}

// The mean of the particle's temperature pt and all eight neighbours' n (in the
// exchange's order), set in all of them: the same reads, sum and writes as the general
// loops when every neighbour counts.
inline float exchange_with_all(float& pt, float* const (&n)[8]) {
    float sum = 0.0f;
    for (int k = 0; k < 8; ++k) sum += *n[k];
    const float mean = (sum + pt) / static_cast<float>(8 + 1);
    pt = mean;
    for (int k = 0; k < 8; ++k) *n[k] = mean;
    return mean;
}

// exchange_with_all with the eight particles that the map values around mid name.
[[gnu::always_inline]] inline float exchange_with_block(const StepContext& c, const uint32_t* mid) {
    float* n[8];
    for (int k = 0; k < 8; ++k) n[k] = &temperature_of(pmap_index(mid[NEIGHBOUR_OFFSET[k]]));
    return exchange_with_all(temperature_of(c.i), n);
}

// True when the eight neighbours that the map values around mid name are all particles
// of element t, every value a particle value whose type byte is t: a slot whose byte is
// still trusted (live_slots.h) has that element, the others' records are read.
inline bool all_of_element(const uint32_t* mid, int t) {
    for (int k = 0; k < 8; ++k) {
        const int j = pmap_index(mid[NEIGHBOUR_OFFSET[k]]);
        if (!type_byte_trusted(j) && particles[j].type != t) return false;
    }
    return true;
}

// The exchange of a particle whose 3 x 3 block holds only c.t (see below), while some
// type byte is not trusted; false when it does not apply. The block's type bytes must
// all be c.t now (the byte of an element id other than 0 is a particle value's), and
// each neighbour's record c.t, unless no particle of c.t has changed element this frame
// (changed_elements): then every map value with the byte c.t names one of c.t. Out of
// line, so that the exchange with every byte trusted keeps its registers.
[[gnu::noinline]] bool exchange_in_block(const StepContext& c, const uint32_t* mid, float& mean) {
    const auto t = static_cast<unsigned>(c.t);
    if (t - 1 >= ELEMENT_COUNT - 1u || !block_all_of_type<3>(c.x - 1, c.y - 1, t)) return false;
    if (((changed_elements >> t) & 1) && !all_of_element(mid, c.t)) return false;
    check_all_count(c);
    mean = exchange_with_block(c, mid);
    return true;
}

// The exchange of a particle inside the world whose 3 x 3 block held only c.t at step 9
// (c.same3) while every type byte is still trusted: nothing has changed an element or
// written the map since (set_type, create_particle and remove_particle drop the trust;
// only the pixel move, after this, moves anything), so all eight neighbours are
// particles of c.t, which conducts (its conductivity let the exchange run).
[[gnu::always_inline]] inline float exchange_trusted_block(const StepContext& c) {
    check_all_count(c);
    return exchange_with_block(c, &particle_map[c.y][c.x]);
}

// True when the particle's 3 x 3 block lies in the world below row 0.
inline bool block_inside(const StepContext& c) {
    return c.x >= 1 && c.y >= 2 && c.x <= SIM_W - 2 && c.y <= SIM_H - 2;
}

// Averages the temperature of the particle and its counted neighbours: the particle
// takes the mean first, then every counted neighbour is set to it. A neighbour counts
// when it lies in the world below row 0, the map names a particle there whose element
// conducts heat, and this particle's type is not 0. Those tests do not depend on
// temperatures, so the neighbours found for the sum are the ones set afterwards.
// exchange_heat: the block of c.t alone; exchange_counted: the rest, out of line.
[[gnu::noinline]] float exchange_counted(const StepContext& c, const Particle& p) {
    float& pt = temperature_of(c.i);
    float* partners[8];
    int count = 0;
    float sum = 0.0f;
    if (p.type != 0) {
        const bool inside = block_inside(c);
        const uint32_t* mid = inside ? &particle_map[c.y][c.x] : nullptr;
        if (inside && all_type_bytes_trusted) {
            // The same, with the elements read from the map's type bytes (live_slots.h):
            // a particle value's byte is its element, and the others do not count.
            for (int k = 0; k < 8; ++k) {
                const uint32_t v = mid[NEIGHBOUR_OFFSET[k]];
                const bool counts = (v - 1 < PMAP_PARTICLE_LIMIT - 1) & conducts_heat_byte[v & 0xFF];
#ifdef TEVRIN_CHECK_TYPE_BYTES
                if (v - 1 < PMAP_PARTICLE_LIMIT - 1) occupant_type(v);
#endif
                float& n = temperature_of(counts ? pmap_index(v) : 0);
                sum += counts ? n : -0.0f;
                partners[count] = &n;
                count += counts;
            }
        } else if (inside) {
            // Without branches: a neighbour that does not count reads slot 0 or the
            // entry of type 0, adds -0 (which leaves any sum as it is) and is not kept.
            for (int k = 0; k < 8; ++k) {
                const uint32_t v = mid[NEIGHBOUR_OFFSET[k]];
                const bool particle = v - 1 < PMAP_PARTICLE_LIMIT - 1;
                const int j = particle ? pmap_index(v) : 0;
                const auto t = static_cast<unsigned>(particles[j].type);
                const bool counts =
                    particle & conducts_heat[t < static_cast<unsigned>(ELEMENT_COUNT) ? t : 0];
                float& n = temperature_of(j);
                sum += counts ? n : -0.0f;
                partners[count] = &n;
                count += counts;
            }
        } else {
            for (int k = 0; k < 8; ++k) {
                const int px = c.x + NEIGHBOUR_DX[k], py = c.y + NEIGHBOUR_DY[k];
                if (px < 0 || py < 1 || px >= SIM_W || py >= SIM_H) continue;
                const uint32_t v = particle_map[py][px];
                if (!pmap_is_particle(v)) continue;
                const int j = pmap_index(v);
                const Particle& n = particles[j];
                if (static_cast<unsigned>(n.type) >= static_cast<unsigned>(ELEMENT_COUNT) ||
                    !conducts_heat[n.type])
                    continue;
                sum += temperature_of(j);
                partners[count++] = &temperature_of(j);
            }
        }
    }
    float mean = (sum + pt) / static_cast<float>(count + 1);
    pt = mean;
    for (int k = 0; k < count; ++k) *partners[k] = mean;
    return mean;
}

[[gnu::always_inline]] inline float exchange_heat(const StepContext& c, const Particle& p) {
    if (p.type != 0 && block_inside(c)) {
        // A block of c.t alone: most likely all eight neighbours are particles of c.t,
        // and then they are summed and set without the tests.
        if (all_type_bytes_trusted) {
            if (c.same3) return exchange_trusted_block(c);
        } else {
            float mean;
            if (exchange_in_block(c, &particle_map[c.y][c.x], mean)) return mean;
        }
    }
    return exchange_counted(c, p);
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

// The temperatures strictly between which the burn, cool and melt rules of an element
// do not apply (-inf and +inf when it has none of them; none for ICE, whose melting
// depends on what it froze from), and whether it has a rule that the pressure shifts
// (condensing, boiling).
struct QuietRange {
    float above;
    float below;
    bool shifted;
};

constexpr auto quiet_ranges = [] {
    constexpr float INF = std::numeric_limits<float>::infinity();
    std::array<QuietRange, ELEMENT_COUNT> q{};
    for (int e = 0; e < ELEMENT_COUNT; ++e) {
        const PhaseRule& r = phase_rules[e];
        QuietRange& z = q[e];
        z = {-INF, INF, false};
        if (r.burn_to != 0) z.below = std::min(z.below, r.burn_temp);
        if (r.cool_to != 0) z.above = std::max(z.above, r.cool_temp);
        if (r.phase == PHASE_SOLID && r.liquid_to != 0) z.below = std::min(z.below, r.liquid_temp);
        if (e == ICE) z.above = INF;
        z.shifted = (r.phase == PHASE_GAS && r.liquid_to != 0) ||
                    ((r.phase == PHASE_LIQUID || r.phase == PHASE_SOLID) && (r.boil_to != 0 || e == LN2));
    }
    return q;
}();

// The burn, cool and melt rules of c.t, the first that matches temperature pt. Returns
// false when none did.
bool apply_fixed_rules(StepContext& c, Particle& p, const PhaseRule& rule, float pt) {
    if (rule.burn_to != 0 && pt >= rule.burn_temp) {
        set_type(p, rule.burn_to);
        if (p.type == FIRE || p.type == PLSM) p.life = 120 + R(50);
    } else if (rule.cool_to != 0 && pt <= rule.cool_temp) {
        if (c.t == LAVA && carried_element(p.carried_type) != 0) {
            set_type(p, p.carried_type);
            p.life = 0;
            p.carried_type = 0;
        } else if (rule.cool_to == ICE) {
            // Ice remembers what it froze from, and melts back into it.
            p.carried_type = p.type;
            set_type(p, ICE);
        } else {
            set_type(p, rule.cool_to);
            p.life = 0;
        }
    } else if (melts(c, p, rule, pt)) {
        if (rule.liquid_to == LAVA) {
            p.life = 240 + R(120);
            p.carried_type = lava_memory(p.type);
            set_type(p, LAVA);
        } else if (c.t == ICE && carried_element(p.carried_type) != 0) {
            set_type(p, p.carried_type);
            p.carried_type = 0;
        } else {
            set_type(p, rule.liquid_to);
        }
    } else {
        return false;
    }
    return true;
}

// Which of the condense and boil rules of element t matches temperature pt shifted by
// the pressure: 1 condense, 2 boil, 0 none. Reads only.
inline int shifted_rule(const StepContext& c, int t, const PhaseRule& rule, float pt) {
    // The pressure shift of the boiling and condensing points; nothing in the step
    // since its draw has changed the pressure.
    const int ctemp = static_cast<int>(2.0f * step_pressure(c));
    if (rule.phase == PHASE_GAS && rule.liquid_to != 0 && pt - ctemp <= rule.liquid_temp) return 1;
    if ((rule.phase == PHASE_LIQUID || rule.phase == PHASE_SOLID) && (rule.boil_to != 0 || t == LN2) &&
        pt - ctemp >= rule.boil_temp)
        return 2;
    return 0;
}

// The condense and boil rules of c.t, the first that matches temperature pt shifted by
// the pressure. Returns false when none did.
bool apply_shifted_rules(StepContext& c, Particle& p, const PhaseRule& rule, float pt) {
    const int which = shifted_rule(c, c.t, rule, pt);
    if (which == 1) {
        set_type(p, rule.liquid_to);
    } else if (which == 2) {
        if (c.t == SLTW && R(6) == 0) {
            set_type(p, SALT);  // the water boils off and leaves its salt
        } else {
            set_type(p, rule.boil_to);  // 0 for LN2: it vanishes
            step_pressure(c) += 0.5f;
            if (p.type == FIRE) p.life = 120 + R(50);
        }
    } else {
        return false;
    }
    return true;
}

// Applies the first phase rule of c.t that matches temperature pt (burn, cool, melt,
// condense, boil). Strictly inside the element's quiet range the first three do not
// match; an element without shifted rules has nothing else to test.
void apply_phase_rules(StepContext& c, Particle& p, float pt) {
    const PhaseRule& rule = phase_rules[c.t];
    const QuietRange& q = quiet_ranges[c.t];
    const bool quiet = pt > q.above && pt < q.below;
    if ((!quiet && apply_fixed_rules(c, p, rule, pt)) || (q.shifted && apply_shifted_rules(c, p, rule, pt)))
        c.t = p.type;
}

}  // namespace

namespace {

// The end of the exchange for working element t: URAN's pressure heating, LAVA's life
// from the exchanged temperature c.pt, the clamp. Inline, so that a constant t leaves
// only its own rule.
[[gnu::always_inline]] inline void element_heat_rules(StepContext& c, int t) {
    float& temperature = step_temperature(c);
    if (t == URAN && step_pressure(c) > 0.0f)
        temperature = (step_pressure(c) / 2000.0f + 1.0f) * (temperature + 273.0f) - 273.0f;
    if (t == LAVA) particles[c.i].life = static_cast<int>(clamp_float((c.pt - 700.0f) / 7.0f, 0.0f, 400.0f));
    temperature = clamp_float(temperature, TEMP_MIN, TEMP_MAX);
    c.pt = temperature;
}

// heat_exchange after the exchange, from c.pt: the phase rules, URAN, LAVA, the clamp.
void heat_exchange_rest(StepContext& c) {
    apply_phase_rules(c, step_particle(c), c.pt);
    element_heat_rules(c, c.t);
}

// heat_exchange for c.t == T: strictly inside T's quiet range and with no shifted rule
// matching, apply_phase_rules changes nothing and c.t stays T, so only T's own URAN /
// LAVA rule and the clamp are left.
template <int T>
void heat_exchange_known(StepContext& c) {
    c.pt = exchange_heat(c, step_particle(c));
    constexpr QuietRange q = quiet_ranges[T];
    if (!(c.pt > q.above && c.pt < q.below) || (q.shifted && shifted_rule(c, T, phase_rules[T], c.pt) != 0)) {
        heat_exchange_rest(c);
        return;
    }
    element_heat_rules(c, T);
}

template <size_t... E>
constexpr std::array<void (*)(StepContext&), sizeof...(E)> known_exchanges(std::index_sequence<E...>) {
    return {&heat_exchange_known<static_cast<int>(E)>...};
}

}  // namespace

const std::array<void (*)(StepContext&), ELEMENT_COUNT> heat_exchange_of =
    known_exchanges(std::make_index_sequence<ELEMENT_COUNT>{});

void heat_exchange(StepContext& c) {
    c.pt = exchange_heat(c, step_particle(c));
    heat_exchange_rest(c);
}
