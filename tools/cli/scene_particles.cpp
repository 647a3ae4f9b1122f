// Scene particles: reading the "particles" list of a scene and putting each entry
// into the world, new ones through create_particle, restored ones ("index") straight
// into their slots (the rules are in scene_read.h).
#include "tools/cli/scene_particles.h"

#include <cmath>
#include <vector>

#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "tools/cli/json_out.h"
#include "tools/cli/quote.h"

namespace {

// Restored particles may lie outside the world, but not so far that their pixel is
// out of the int range.
constexpr float RESTORE_LIMIT = 1e6f;
constexpr int PHOTON_TRIES = 64;  // each try has a 1 in 9 chance of no motion
// Life counters the program uses stay within a few thousand; this range keeps every
// count-down and every colour computed from a life inside the int range.
constexpr int64_t LIFE_LIMIT = 1000000;

std::string pixel_text(int x, int y) {
    std::string s = "(";
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ")";
    return s;
}

// Which optional fields an entry gives.
enum Given : unsigned {
    GIVEN_LIFE = 1u << 0,
    GIVEN_CARRIED = 1u << 1,
    GIVEN_VX = 1u << 2,
    GIVEN_VY = 1u << 3,
    GIVEN_TEMPERATURE = 1u << 4,
    GIVEN_OLD_PRESSURE = 1u << 5,
    GIVEN_NEW_PRESSURE = 1u << 6,
    GIVEN_FLAGS = 1u << 7,
};

// One validated entry of "particles".
struct ParticleEntry {
    int slot;           // "index", or -1 for a new particle from the free list
    Particle value;     // type, x, y and every field given but the temperature
    float temperature;  // the temperature, when given
    unsigned given;     // Given bits
};

// Reads and checks entry i; type, x and y are required.
bool read_particle(const Json& e, size_t i, ParticleEntry& out, std::string& error) {
    if (!entry_is_object(e, "particles", i, error)) return false;
    FieldReader r{e, entry_path("particles", i), error};
    field_check_keys(r, {"index", "type", "type_name", "x", "y", "vx", "vy", "life", "temperature",
                         "carried_type", "carried_type_name", "old_pressure", "new_pressure", "flags"});
    out = ParticleEntry{-1, Particle{}, 0.0f, 0};
    Particle& p = out.value;
    int64_t slot = -1, life = 0, flags = 0;
    field_int(r, "index", 0, MAX_PARTICLES - 1, slot);
    if (field_require(r, "type")) field_element(r, "type", 1, p.type);
    if (field_require(r, "x")) field_float(r, "x", p.x);
    if (field_require(r, "y")) field_float(r, "y", p.y);
    if (field_int(r, "life", -LIFE_LIMIT, LIFE_LIMIT, life)) out.given |= GIVEN_LIFE;
    if (field_element(r, "carried_type", 0, p.carried_type)) out.given |= GIVEN_CARRIED;
    if (field_float(r, "vx", p.vx)) out.given |= GIVEN_VX;
    if (field_float(r, "vy", p.vy)) out.given |= GIVEN_VY;
    if (field_float(r, "temperature", out.temperature)) out.given |= GIVEN_TEMPERATURE;
    if (field_float(r, "old_pressure", p.old_pressure)) out.given |= GIVEN_OLD_PRESSURE;
    if (field_float(r, "new_pressure", p.new_pressure)) out.given |= GIVEN_NEW_PRESSURE;
    if (field_int(r, "flags", 0, UINT32_MAX, flags)) out.given |= GIVEN_FLAGS;
    // The names written beside the ids must agree with them, so that an edited name
    // is not silently ignored.
    std::string name;
    if (field_string(r, "type_name", name) && field_ok(r) && name != elements[p.type].name)
        field_fail(r, "type_name " + quoted_input(name) + " does not match type " + std::to_string(p.type) + " (" +
                          elements[p.type].name + ")");
    if (field_string(r, "carried_type_name", name) && field_ok(r) &&
        name != elements[(out.given & GIVEN_CARRIED) ? p.carried_type : 0].name)
        field_fail(r, "carried_type_name '" + name + "' does not match carried_type");
    if (!field_ok(r)) return false;
    p.life = static_cast<int32_t>(life);
    p.flags = static_cast<uint32_t>(flags);
    out.slot = static_cast<int>(slot);

    bool finite = std::isfinite(p.x) && std::isfinite(p.y);
    if (out.slot >= 0) {
        if (!finite || std::fabs(p.x) > RESTORE_LIMIT || std::fabs(p.y) > RESTORE_LIMIT)
            field_fail(r, "position is too far outside the world");
    } else if (!finite || !in_world(to_pixel(p.x), to_pixel(p.y))) {
        field_fail(
            r, "position (" + json_float_text(p.x) + ", " + json_float_text(p.y) + ") is outside the world");
    }
    return field_ok(r);
}

void apply_given(int i, const ParticleEntry& e) {
    Particle& p = particles[i];
    const Particle& v = e.value;
    p.x = v.x;
    p.y = v.y;
    if (e.given & GIVEN_LIFE) p.life = v.life;
    if (e.given & GIVEN_CARRIED) p.carried_type = v.carried_type;
    if (e.given & GIVEN_VX) p.vx = v.vx;
    if (e.given & GIVEN_VY) p.vy = v.vy;
    if (e.given & GIVEN_TEMPERATURE) temperature_of(i) = e.temperature;
    if (e.given & GIVEN_OLD_PRESSURE) p.old_pressure = v.old_pressure;
    if (e.given & GIVEN_NEW_PRESSURE) p.new_pressure = v.new_pressure;
    if (e.given & GIVEN_FLAGS) p.flags = v.flags;
}

// Puts a restored particle into its slot (see the header).
bool restore_particle(const ParticleEntry& e, const std::string& path, std::string& error) {
    int type = e.value.type;
    int px = to_pixel(e.value.x), py = to_pixel(e.value.y);
    Particle& p = particles[e.slot];
    p.type = type;
    p.life = 0;
    p.carried_type = 0;
    p.x = static_cast<float>(px);
    p.y = static_cast<float>(py);
    p.vx = p.vy = 0;
    temperature_of(e.slot) = elements[type].initial_temperature;
    if (type == GLAS && in_world(px, py)) p.new_pressure = air_pressure[py / CELL_SIZE][px / CELL_SIZE];
    if (type == STKM) {
        if (stickman_present) {
            error = path + ": a stick figure exists already";
            return false;
        }
        p.life = 100;
        stickman[2] = 1;  // holds DUST
        const float legs[16] = {-1, 6, -1, 6, -3, 12, -3, 12, 1, 6, 1, 6, 3, 12, 3, 12};
        for (int k = 0; k < 16; k += 2) {
            stickman[3 + k] = p.x + legs[k];
            stickman[4 + k] = p.y + legs[k + 1];
        }
        stickman_present = 1;
    } else if (in_world(px, py)) {
        particle_map[py][px] = pmap_value(e.slot, type);
    }
    apply_given(e.slot, e);
    return true;
}

// create_particle for one new particle; a photon that came out motionless is drawn
// again in the slot it was given.
int create_listed(int px, int py, int type) {
    for (int attempt = 0; attempt < PHOTON_TRIES; ++attempt) {
        int head = free_head;
        int next = head >= 0 ? particles[head].life : -1;
        int i = create_particle(-1, px, py, type);
        if (i >= 0 || type != PHOT || head < 0) return i;
        if (free_head == next && particles[head].type == 0) {
            particles[head].life = next;
            free_head = head;
        }
    }
    return -1;
}

bool create_new(const ParticleEntry& e, const std::string& path, std::string& error) {
    int type = e.value.type;
    int px = to_pixel(e.value.x), py = to_pixel(e.value.y);
    std::string where = pixel_text(px, py);
    uint32_t at = particle_map[py][px];
    if (type != SPRK) {
        if (at == PMAP_WALL)
            error = path + ": pixel " + where + " is inside a wall";
        else if (at != 0)
            error = path + ": pixel " + where + " already holds a particle";
        else if (free_head < 0)
            error = path + ": no free particle slot is left";
        else if (type == STKM && stickman_present)
            error = path + ": a stick figure exists already";
        if (!error.empty()) return false;
    }
    int i = create_listed(px, py, type);
    if (i < 0 || particles[i].type != type) {
        error = path + (type == SPRK ? ": no conductor to spark at pixel " : ": cannot create ") +
                (type == SPRK ? where : std::string(elements[type].name) + " at pixel " + where);
        return false;
    }
    apply_given(i, e);
    return true;
}

}  // namespace

int apply_scene_particles(const Json& list, std::string& error) {
    std::vector<ParticleEntry> entries(list.size());
    std::vector<int> owner;  // slot -> entry that restores it, for duplicates
    for (size_t i = 0; i < list.size(); ++i) {
        if (!read_particle(list[i], i, entries[i], error)) return 0;
        int slot = entries[i].slot;
        if (slot < 0) continue;
        if (owner.empty()) owner.assign(MAX_PARTICLES, -1);
        if (owner[slot] >= 0) {
            error = entry_path("particles", i) + ": slot " + std::to_string(slot) + " is given twice (also " +
                    entry_path("particles", static_cast<size_t>(owner[slot])) + ")";
            return 0;
        }
        owner[slot] = static_cast<int>(i);
    }
    if (!owner.empty()) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].slot >= 0 && !restore_particle(entries[i], entry_path("particles", i), error))
                return 0;
        chain_free_slots();
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].slot < 0 && !create_new(entries[i], entry_path("particles", i), error)) return 0;
    return 1;
}
