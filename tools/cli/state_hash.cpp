// The world-state fingerprint: FNV-1a (64 bit) over the raw bytes of the state, in a
// fixed order. The records have no padding, so the bytes are exactly the fields.
#include "tools/cli/state_hash.h"

#include <cstddef>
#include <cstring>

#include "render/world_pass.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

constexpr uint64_t FNV_OFFSET = 0xCBF29CE484222325ULL;
constexpr uint64_t FNV_PRIME = 0x100000001B3ULL;

void mix(uint64_t& h, const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= b[i];
        h *= FNV_PRIME;
    }
}

template <typename T>
void mix_value(uint64_t& h, const T& v) {
    mix(h, &v, sizeof v);
}

// The slots as 44-byte images, the temperature between vy and old_pressure: the bytes
// the fingerprint has always been taken over, from when the temperature was a field of
// the record, so that recorded fingerprints stay valid.
void mix_slots(uint64_t& h) {
    constexpr size_t BEFORE = offsetof(Particle, old_pressure);  // type .. vy
    constexpr size_t AFTER = sizeof(Particle) - BEFORE;          // old_pressure .. flags
    unsigned char image[sizeof(Particle) + sizeof(float)];
    static_assert(sizeof image == 44);
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const auto* record = reinterpret_cast<const unsigned char*>(&particles[i]);
        std::memcpy(image, record, BEFORE);
        std::memcpy(image + BEFORE, &particle_temperature[i], sizeof(float));
        std::memcpy(image + BEFORE + sizeof(float), record + BEFORE, AFTER);
        mix(h, image, sizeof image);
    }
}

}  // namespace

uint64_t world_state_hash(const uint32_t* fb) {
    uint64_t h = FNV_OFFSET;
    mix_slots(h);
    mix_value(h, free_head);
    mix_value(h, particle_map);
    mix_value(h, wall_map);
    mix_value(h, wall_charge);
    mix_value(h, air_vx);
    mix_value(h, air_vy);
    mix_value(h, air_pressure);
    mix_value(h, fan_vx);
    mix_value(h, fan_vy);
    mix_value(h, glow_r);
    mix_value(h, glow_g);
    mix_value(h, glow_b);
    mix_value(h, persist_buffer);
    mix_value(h, persist_tick);
    mix_value(h, stickman);
    mix_value(h, stickman_present);
    mix_value(h, rng_state);
    if (fb) mix(h, fb, sizeof(uint32_t) * SCREEN_W * SCREEN_H);
    return h;
}
