// Scene application: validation of every entry and its effect on the world.
#include "tools/cli/scene_read.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "edit/brush.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "tools/cli/json_out.h"

namespace {

// Restored particles may lie outside the world, but not so far that their pixel is
// out of the int range.
constexpr float RESTORE_LIMIT = 1e6f;
constexpr int MAX_PAINT_RADIUS = SIM_W;
constexpr int DEFAULT_PAINT_RADIUS = 2;  // the program's brush size at start-up
constexpr int PHOTON_TRIES = 64;         // each try has a 1 in 9 chance of no motion

std::string entry_path(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

const char* kind_of(const Json& v) {
    if (v.is_array()) return "a list";
    if (v.is_string()) return "a string";
    if (v.is_number()) return "a number";
    if (v.is_boolean()) return "a boolean";
    return "null";
}

// The list under key, or nullptr when the scene has none. Fails when it is no list.
const Json* list_of(const Json& scene, const char* key, std::string& error) {
    auto it = scene.find(key);
    if (it == scene.end()) return nullptr;
    if (!it->is_array()) error = std::string("'") + key + "' must be a list, not " + kind_of(*it);
    return it->is_array() ? &*it : nullptr;
}

// Fails unless entry i of a list is an object.
bool is_entry(const Json& e, const char* list, size_t i, std::string& error) {
    if (e.is_object()) return true;
    error = entry_path(list, i) + ": must be an object, not " + kind_of(e);
    return false;
}

std::string pixel_text(int x, int y) {
    std::string s = "(";
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ")";
    return s;
}

// ---- Walls and air ----

// Pixels of cells whose wall blocks particles carry the wall mark, as the frame step
// leaves them.
void mark_wall_pixels() {
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx) {
            int code = wall_map[cy][cx];
            bool blocks = code == WALL_SOLID || code == WALL_CONDUCTIVE ||
                          (code == WALL_ELECTRONIC && wall_charge[cy][cx] == 0);
            if (!blocks) continue;
            for (int y = cy * CELL_SIZE; y < (cy + 1) * CELL_SIZE; ++y)
                for (int x = cx * CELL_SIZE; x < (cx + 1) * CELL_SIZE; ++x) particle_map[y][x] = PMAP_WALL;
        }
}

int apply_walls(const Json& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!is_entry(e, "walls", i, error)) return 0;
        FieldReader r{e, entry_path("walls", i), error};
        field_check_keys(r, {"x", "y", "code", "charge", "fan_vx", "fan_vy"});
        int64_t x = 0, y = 0, charge = -1;
        int code = -1;
        float fvx = 0, fvy = 0;
        if (field_require(r, "x")) field_int(r, "x", 0, CELLS_X - 1, x);
        if (field_require(r, "y")) field_int(r, "y", 0, CELLS_Y - 1, y);
        field_wall_code(r, "code", code);
        field_int(r, "charge", 0, 255, charge);
        bool has_fvx = field_float(r, "fan_vx", fvx);
        bool has_fvy = field_float(r, "fan_vy", fvy);
        if (!field_ok(r)) return 0;
        if (code >= 0) wall_map[y][x] = static_cast<uint8_t>(code);
        if (charge >= 0) wall_charge[y][x] = static_cast<uint8_t>(charge);
        if (has_fvx) fan_vx[y][x] = fvx;
        if (has_fvy) fan_vy[y][x] = fvy;
    }
    return 1;
}

int apply_air(const Json& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!is_entry(e, "air", i, error)) return 0;
        FieldReader r{e, entry_path("air", i), error};
        field_check_keys(r, {"x", "y", "pressure", "vx", "vy"});
        int64_t x = 0, y = 0;
        float p = 0, vx = 0, vy = 0;
        if (field_require(r, "x")) field_int(r, "x", 0, CELLS_X - 1, x);
        if (field_require(r, "y")) field_int(r, "y", 0, CELLS_Y - 1, y);
        bool has_p = field_float(r, "pressure", p);
        bool has_vx = field_float(r, "vx", vx);
        bool has_vy = field_float(r, "vy", vy);
        if (!field_ok(r)) return 0;
        if (has_p) air_pressure[y][x] = p;
        if (has_vx) air_vx[y][x] = vx;
        if (has_vy) air_vy[y][x] = vy;
    }
    return 1;
}

// ---- Particles ----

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
    int slot;        // "index", or -1 for a new particle from the free list
    Particle value;  // type, x, y and every field given
    unsigned given;  // Given bits
};

// Reads and checks entry i; type, x and y are required.
bool read_particle(const Json& e, size_t i, ParticleEntry& out, std::string& error) {
    if (!is_entry(e, "particles", i, error)) return false;
    FieldReader r{e, entry_path("particles", i), error};
    field_check_keys(r, {"index", "type", "type_name", "x", "y", "vx", "vy", "life", "temperature",
                         "carried_type", "carried_type_name", "old_pressure", "new_pressure", "flags"});
    out = ParticleEntry{-1, Particle{}, 0};
    Particle& p = out.value;
    int64_t slot = -1, life = 0, flags = 0;
    field_int(r, "index", 0, MAX_PARTICLES - 1, slot);
    if (field_require(r, "type")) field_element(r, "type", 1, p.type);
    if (field_require(r, "x")) field_float(r, "x", p.x);
    if (field_require(r, "y")) field_float(r, "y", p.y);
    if (field_int(r, "life", INT32_MIN, INT32_MAX, life)) out.given |= GIVEN_LIFE;
    if (field_element(r, "carried_type", 0, p.carried_type)) out.given |= GIVEN_CARRIED;
    if (field_float(r, "vx", p.vx)) out.given |= GIVEN_VX;
    if (field_float(r, "vy", p.vy)) out.given |= GIVEN_VY;
    if (field_float(r, "temperature", p.temperature)) out.given |= GIVEN_TEMPERATURE;
    if (field_float(r, "old_pressure", p.old_pressure)) out.given |= GIVEN_OLD_PRESSURE;
    if (field_float(r, "new_pressure", p.new_pressure)) out.given |= GIVEN_NEW_PRESSURE;
    if (field_int(r, "flags", 0, UINT32_MAX, flags)) out.given |= GIVEN_FLAGS;
    // The names written beside the ids must agree with them, so that an edited name
    // is not silently ignored.
    std::string name;
    if (field_string(r, "type_name", name) && field_ok(r) && name != elements[p.type].name)
        field_fail(r, "type_name '" + name + "' does not match type " + std::to_string(p.type) + " (" +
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
        field_fail(r, "position (" + json_float_text(p.x) + ", " + json_float_text(p.y) +
                          ") is outside the world");
    }
    return field_ok(r);
}

void apply_given(Particle& p, const ParticleEntry& e) {
    const Particle& v = e.value;
    p.x = v.x;
    p.y = v.y;
    if (e.given & GIVEN_LIFE) p.life = v.life;
    if (e.given & GIVEN_CARRIED) p.carried_type = v.carried_type;
    if (e.given & GIVEN_VX) p.vx = v.vx;
    if (e.given & GIVEN_VY) p.vy = v.vy;
    if (e.given & GIVEN_TEMPERATURE) p.temperature = v.temperature;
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
    p.temperature = elements[type].initial_temperature;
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
    apply_given(p, e);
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
        if (at == PMAP_WALL) error = path + ": pixel " + where + " is inside a wall";
        else if (at != 0) error = path + ": pixel " + where + " already holds a particle";
        else if (free_head < 0) error = path + ": no free particle slot is left";
        else if (type == STKM && stickman_present) error = path + ": a stick figure exists already";
        if (!error.empty()) return false;
    }
    int i = create_listed(px, py, type);
    if (i < 0 || particles[i].type != type) {
        error = path + (type == SPRK ? ": no conductor to spark at pixel " : ": cannot create ") +
                (type == SPRK ? where : std::string(elements[type].name) + " at pixel " + where);
        return false;
    }
    apply_given(particles[i], e);
    return true;
}

int apply_particles(const Json& list, std::string& error) {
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
        int head = -1;
        for (int i = MAX_PARTICLES - 1; i >= 0; --i)
            if (particles[i].type == 0) {
                particles[i].life = head;
                head = i;
            }
        free_head = head;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].slot < 0 && !create_new(entries[i], entry_path("particles", i), error)) return 0;
    return 1;
}

// ---- Paint ----

int apply_paint(const Json& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!is_entry(e, "paint", i, error)) return 0;
        FieldReader r{e, entry_path("paint", i), error};
        std::string op;
        if (field_require(r, "op") && field_string(r, "op", op)) {
            if (op == "brush") field_check_keys(r, {"op", "x", "y", "r", "tool"});
            else if (op == "line") field_check_keys(r, {"op", "x", "y", "x2", "y2", "r", "tool"});
            else if (op == "box") field_check_keys(r, {"op", "x", "y", "x2", "y2", "tool"});
            else if (op == "fill") field_check_keys(r, {"op", "x", "y", "tool"});
            else field_fail(r, "unknown op '" + op + "' (brush, line, box or fill)");
        }
        bool two_points = op == "line" || op == "box";
        int64_t x = 0, y = 0, x2 = 0, y2 = 0, radius = DEFAULT_PAINT_RADIUS;
        int tool = 0;
        if (field_require(r, "x")) field_int(r, "x", 0, SIM_W - 1, x);
        if (field_require(r, "y")) field_int(r, "y", 0, SIM_H - 1, y);
        if (two_points && field_require(r, "x2")) field_int(r, "x2", 0, SIM_W - 1, x2);
        if (two_points && field_require(r, "y2")) field_int(r, "y2", 0, SIM_H - 1, y2);
        field_int(r, "r", 0, MAX_PAINT_RADIUS, radius);
        if (field_require(r, "tool")) field_tool(r, "tool", tool);
        // The program never fills with these: nothing they do stops the fill.
        if (op == "fill" && (tool == TOOL_STREAM || (tool >= TOOL_AIR && tool <= TOOL_VAC)))
            field_fail(r, "fill does not take tool " + std::to_string(tool));
        if (!field_ok(r)) return 0;
        int ix = static_cast<int>(x), iy = static_cast<int>(y), ix2 = static_cast<int>(x2),
            iy2 = static_cast<int>(y2), ir = static_cast<int>(radius);
        if (op == "brush") paint_brush(ix, iy, ir, tool);
        else if (op == "line") paint_line(ix, iy, ix2, iy2, ir, tool);
        else if (op == "box") paint_box(ix, iy, ix2, iy2, tool);
        else flood_fill_particles(ix, iy, tool, -1, -1);
    }
    return 1;
}

// ---- Globals ----

struct Globals {
    int compat = -1, paused_flag = -1, mode = -1, present = -1;
    bool has_stickman = false;
    float stick[19] = {};
};

int read_globals(const Json& scene, Globals& g, std::string& error) {
    FieldReader r{scene, "", error};
    // "frames" and "free_head" are part of a runner output: accepted, not used (the
    // free list is the one the particles leave).
    field_check_keys(r, {"frames", "compat_mode", "paused", "display_mode", "free_head", "stickman",
                         "stickman_present", "walls", "air", "particles", "paint"});
    int64_t n = 0;
    field_int(r, "frames", 0, INT32_MAX, n);
    field_int(r, "free_head", -1, MAX_PARTICLES - 1, n);
    field_flag(r, "compat_mode", g.compat);
    field_flag(r, "paused", g.paused_flag);
    if (field_int(r, "display_mode", 0, DISPLAY_MODE_COUNT - 1, n)) g.mode = static_cast<int>(n);
    field_flag(r, "stickman_present", g.present);
    auto it = scene.find("stickman");
    if (field_ok(r) && it != scene.end()) {
        bool ok = it->is_array() && it->size() == 19;
        for (size_t k = 0; ok && k < 19; ++k) ok = json_to_float((*it)[k], g.stick[k]);
        if (!ok) field_fail(r, "'stickman' must be a list of 19 numbers");
        g.has_stickman = true;
    }
    return field_ok(r) ? 1 : 0;
}

}  // namespace

int scene_apply(const Json& scene, std::string& error) {
    if (!scene.is_object()) {
        error = std::string("the scene must be a JSON object, not ") + kind_of(scene);
        return 0;
    }
    Globals g;
    if (!read_globals(scene, g, error)) return 0;
    const Json* walls = list_of(scene, "walls", error);
    const Json* air = list_of(scene, "air", error);
    const Json* parts = list_of(scene, "particles", error);
    const Json* paint = list_of(scene, "paint", error);
    if (!error.empty()) return 0;

    if (g.compat >= 0) compat_mode = g.compat;
    if (g.paused_flag >= 0) paused = g.paused_flag;
    if (g.mode >= 0) display_mode = g.mode;
    if (walls && !apply_walls(*walls, error)) return 0;
    mark_wall_pixels();
    if (air && !apply_air(*air, error)) return 0;
    if (parts && !apply_particles(*parts, error)) return 0;
    if (paint && !apply_paint(*paint, error)) return 0;
    if (g.has_stickman) std::memcpy(stickman, g.stick, sizeof stickman);
    if (g.present >= 0) stickman_present = g.present;
    return 1;
}
