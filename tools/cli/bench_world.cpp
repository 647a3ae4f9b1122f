#include "tools/cli/bench_world.h"

#include <cstring>
#include <utility>

#include "sim/particles.h"
#include "sim/world.h"

namespace {

// splitmix64: a small generator of its own, so that scrambling draws nothing from the
// simulation's.
uint64_t next_draw(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int slot_of[MAX_PARTICLES];   // slot_of[old index]: where that record goes
bool placed[MAX_PARTICLES];  // the slot already holds its new record

uint32_t floor_map[SIM_H][SIM_W];

}  // namespace

void scramble_slots(uint64_t seed) {
    for (int i = 0; i < MAX_PARTICLES; ++i) slot_of[i] = i;
    uint64_t state = seed;
    for (int i = MAX_PARTICLES - 1; i > 0; --i) {
        const int k = static_cast<int>(next_draw(state) % static_cast<uint64_t>(i + 1));
        std::swap(slot_of[i], slot_of[k]);
    }
    // In place, one cycle of the permutation at a time: each record (with its
    // temperature) carried along displaces the one that goes next.
    std::memset(placed, 0, sizeof placed);
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (placed[i]) continue;
        Particle carried = particles[i];
        float carried_temperature = particle_temperature[i];
        int j = i;
        do {
            j = slot_of[j];
            std::swap(carried, particles[j]);
            std::swap(carried_temperature, particle_temperature[j]);
            placed[j] = true;
        } while (j != i);
    }
    for (auto& row : particle_map)
        for (uint32_t& v : row)
            if (pmap_is_particle(v)) v = pmap_value(slot_of[pmap_index(v)], pmap_type(v));
    chain_free_slots();
}

uint64_t floor_pass() {
    uint64_t sum = 0;
    const auto* words = reinterpret_cast<const uint64_t*>(particles);
    constexpr size_t BYTES = sizeof particles;
    constexpr size_t WORDS = BYTES / sizeof(uint64_t);
    static_assert(WORDS * sizeof(uint64_t) == BYTES);
    for (size_t k = 0; k < WORDS; ++k) sum += words[k];
    // The slots' temperatures, a field of the slot in an array of their own.
    const auto* temperature_words = reinterpret_cast<const uint64_t*>(particle_temperature);
    constexpr size_t TEMPERATURE_BYTES = sizeof particle_temperature;
    constexpr size_t TEMPERATURE_WORDS = TEMPERATURE_BYTES / sizeof(uint64_t);
    static_assert(TEMPERATURE_WORDS * sizeof(uint64_t) == TEMPERATURE_BYTES);
    for (size_t k = 0; k < TEMPERATURE_WORDS; ++k) sum += temperature_words[k];
    std::memcpy(floor_map, particle_map, sizeof floor_map);
    return sum + floor_map[SIM_H / 2][SIM_W / 2];
}
