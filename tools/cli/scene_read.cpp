// Scene application: the globals, walls, air and paint operations, in their order.
#include "tools/cli/scene_read.h"

#include <cmath>
#include <cstring>

#include "edit/brush.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "tools/cli/quote.h"
#include "tools/cli/scene_particles.h"

namespace {

// The program's largest brush: it bounds the work of one brush or line op (a line is a
// brush dab per pixel of its length).
constexpr int MAX_PAINT_RADIUS = 16;
constexpr int DEFAULT_PAINT_RADIUS = 2;  // the program's brush size at start-up

// The list under key, or nullptr when the scene has none. Fails when it is no list.
const Json* list_of(const Json& scene, const char* key, std::string& error) {
    // A missing key leaves error alone, so nullptr by itself is no failure; the caller tells the
    // two cases apart by error. A key that is present with a JSON null counts as a wrong kind and
    // fails.
    auto it = scene.find(key);
    if (it == scene.end()) return nullptr;
    if (!it->is_array()) error = std::string("'") + key + "' must be a list, not " + json_kind(*it);
    return it->is_array() ? &*it : nullptr;
}

// ---- Walls and air ----

// Pixels of cells whose wall blocks particles carry the wall mark, as the frame step
// leaves them.
void mark_wall_pixels() {
    // Cell (cx, cy) covers the pixels from cx * CELL_SIZE up to, but not including, (cx + 1) *
    // CELL_SIZE, and likewise in y.
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx) {
            int code = wall_map[cy][cx];
            // An electronic wall blocks only while its charge is 0, so this has to run after the
            // "charge" fields have been stored.
            bool blocks = code == WALL_SOLID || code == WALL_CONDUCTIVE ||
                          (code == WALL_ELECTRONIC && wall_charge[cy][cx] == 0);
            if (!blocks) continue;
            // The mark replaces whatever the map held at the pixel. create_new in
            // scene_particles.cpp relies on it to refuse a listed particle inside a wall.
            for (int y = cy * CELL_SIZE; y < (cy + 1) * CELL_SIZE; ++y)
                for (int x = cx * CELL_SIZE; x < (cx + 1) * CELL_SIZE; ++x) particle_map[y][x] = PMAP_WALL;
        }
}

// Entries are checked and stored one by one, so a bad walls[3] leaves entries 0 to 2 in the world.
int apply_walls(const Json& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!entry_is_object(e, "walls", i, error)) return 0;
        FieldReader r{e, entry_path("walls", i), error};
        field_check_keys(r, {"x", "y", "code", "charge", "fan_vx", "fan_vy"});
        // -1 lies outside the accepted range of charge (0..255) and stands for "not given"; code
        // uses it the same way.
        int64_t x = 0, y = 0, charge = -1;
        int code = -1;
        float fvx = 0, fvy = 0;
        if (field_require(r, "x")) field_int(r, "x", 0, CELLS_X - 1, x);
        if (field_require(r, "y")) field_int(r, "y", 0, CELLS_Y - 1, y);
        field_wall_code(r, "code", code);
        field_int(r, "charge", 0, 255, charge);
        // Any finite fan speed could be meant, 0 included, so no number is left to mean "not
        // given" and the result of the read is kept instead.
        bool has_fvx = field_float(r, "fan_vx", fvx);
        bool has_fvy = field_float(r, "fan_vy", fvy);
        // This one check covers all the reads above. It must come before the stores, because x and
        // y are still 0 after a failed read and would address cell (0, 0).
        if (!field_ok(r)) return 0;
        // Only the given fields are written: {"x": 1, "y": 2, "charge": 5} changes the charge and
        // keeps the wall and fan values. When a cell is listed twice, the later entry wins field
        // by field.
        if (code >= 0) wall_map[y][x] = static_cast<uint8_t>(code);
        if (charge >= 0) wall_charge[y][x] = static_cast<uint8_t>(charge);
        if (has_fvx) fan_vx[y][x] = fvx;
        if (has_fvy) fan_vy[y][x] = fvy;
    }
    return 1;
}

// Works like apply_walls: one entry at a time, absent fields keep the cell's value, and a given 0
// does overwrite it.
int apply_air(const Json& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!entry_is_object(e, "air", i, error)) return 0;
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

// ---- Paint ----

int apply_paint(const Json& list, std::string& error) {
    // Each op paints on what the ops before it left, so list order matters: a fill after a box
    // sees the box.
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!entry_is_object(e, "paint", i, error)) return 0;
        FieldReader r{e, entry_path("paint", i), error};
        std::string op;
        if (field_require(r, "op") && field_string(r, "op", op)) {
            if (op == "brush")
                field_check_keys(r, {"op", "x", "y", "r", "tool"});
            else if (op == "line")
                field_check_keys(r, {"op", "x", "y", "x2", "y2", "r", "tool"});
            else if (op == "box")
                field_check_keys(r, {"op", "x", "y", "x2", "y2", "tool"});
            else if (op == "fill")
                field_check_keys(r, {"op", "x", "y", "tool"});
            else
                field_fail(r, "unknown op " + quoted_input(op) + " (brush, line, box or fill)");
        }
        // Only these ops need an end point; the key lists for brush and fill do not include x2 and
        // y2.
        bool two_points = op == "line" || op == "box";
        int64_t x = 0, y = 0, x2 = 0, y2 = 0, radius = DEFAULT_PAINT_RADIUS;
        int tool = 0;
        if (field_require(r, "x")) field_int(r, "x", 0, SIM_W - 1, x);
        if (field_require(r, "y")) field_int(r, "y", 0, SIM_H - 1, y);
        if (two_points && field_require(r, "x2")) field_int(r, "x2", 0, SIM_W - 1, x2);
        if (two_points && field_require(r, "y2")) field_int(r, "y2", 0, SIM_H - 1, y2);
        // Optional: without "r" the radius stays 2. Only brush and line pass it on.
        field_int(r, "r", 0, MAX_PAINT_RADIUS, radius);
        if (field_require(r, "tool")) field_tool(r, "tool", tool);
        // The program never fills with these: nothing they do stops the fill.
        if (op == "fill" && (tool == TOOL_STREAM || (tool >= TOOL_AIR && tool <= TOOL_VAC)))
            field_fail(r, "fill does not take tool " + std::to_string(tool));
        // Nothing of this entry has been painted yet, so a bad op changes nothing itself, though
        // earlier ops stay.
        if (!field_ok(r)) return 0;
        // The range checks above make these casts exact: coordinates are below SIM_W or SIM_H and
        // the radius is at most 16.
        int ix = static_cast<int>(x), iy = static_cast<int>(y), ix2 = static_cast<int>(x2),
            iy2 = static_cast<int>(y2), ir = static_cast<int>(radius);
        // A missing or unknown op has already failed, so the last branch can only be fill.
        if (op == "brush")
            paint_brush(ix, iy, ir, tool);
        else if (op == "line")
            paint_line(ix, iy, ix2, iy2, ir, tool);
        else if (op == "box")
            paint_box(ix, iy, ix2, iy2, tool);
        else
            flood_fill_particles(ix, iy, tool, -1, -1);
    }
    return 1;
}

// ---- Globals ----

struct Globals {
    // -1 means the scene does not give the value; 0 is a real setting for each of them.
    int compat = -1, paused_flag = -1, mode = -1, present = -1;
    bool has_stickman = false;
    // Same length as the world's stickman array, which scene_apply fills with one memcpy.
    // Restoring a stick figure writes legs up to index 4 + 14 = 18, the last of the 19.
    float stick[19] = {};
};

// Collects into g without touching the world, so a bad global value is reported before anything
// has changed.
int read_globals(const Json& scene, Globals& g, std::string& error) {
    FieldReader r{scene, "", error};
    // "frames" and "free_head" are part of a runner output: accepted, not used (the
    // free list is the one the particles leave).
    field_check_keys(r, {"frames", "compat_mode", "paused", "display_mode", "free_head", "stickman",
                         "stickman_present", "walls", "air", "particles", "paint"});
    // Scratch for three fields; the values of frames and free_head are range-checked and then
    // dropped.
    int64_t n = 0;
    field_int(r, "frames", 0, INT32_MAX, n);
    field_int(r, "free_head", -1, MAX_PARTICLES - 1, n);
    field_flag(r, "compat_mode", g.compat);
    field_flag(r, "paused", g.paused_flag);
    if (field_int(r, "display_mode", 0, DISPLAY_MODE_COUNT - 1, n)) g.mode = static_cast<int>(n);
    field_flag(r, "stickman_present", g.present);
    auto it = scene.find("stickman");
    // Skipped after an earlier failure, so that its message is kept.
    if (field_ok(r) && it != scene.end()) {
        bool ok = it->is_array() && it->size() == 19;
        // Stops at the first bad element. Finiteness is tested on the converted float, the value
        // that will be stored.
        for (size_t k = 0; ok && k < 19; ++k) ok = json_to_float((*it)[k], g.stick[k]) && std::isfinite(g.stick[k]);
        if (!ok) field_fail(r, "'stickman' must be a list of 19 finite numbers");
        g.has_stickman = true;
    }
    return field_ok(r) ? 1 : 0;
}

}  // namespace

int scene_apply(const Json& scene, std::string& error) {
    // error must be empty on entry, since the test after the list lookups takes any text in it as
    // a failure.
    if (!scene.is_object()) {
        error = std::string("the scene must be a JSON object, not ") + json_kind(scene);
        return 0;
    }
    Globals g;
    if (!read_globals(scene, g, error)) return 0;
    // All four lists are looked up before the first write, so a list of the wrong kind leaves the
    // world untouched.
    const Json* walls = list_of(scene, "walls", error);
    const Json* air = list_of(scene, "air", error);
    const Json* parts = list_of(scene, "particles", error);
    const Json* paint = list_of(scene, "paint", error);
    if (!error.empty()) return 0;

    if (g.compat >= 0) compat_mode = g.compat;
    if (g.paused_flag >= 0) paused = g.paused_flag;
    if (g.mode >= 0) display_mode = g.mode;
    if (walls && !apply_walls(*walls, error)) return 0;
    // Runs even without a "walls" list, because a save opened beforehand may have brought walls of
    // its own.
    mark_wall_pixels();
    // Air comes before particles because a restored GLAS takes its new_pressure from the cell's
    // air pressure.
    if (air && !apply_air(*air, error)) return 0;
    // Listed particles need an empty pixel (SPRK aside), so painting first could make them fail.
    if (parts && !apply_scene_particles(*parts, error)) return 0;
    if (paint && !apply_paint(*paint, error)) return 0;
    if (g.has_stickman) std::memcpy(stickman, g.stick, sizeof stickman);
    if (g.present >= 0) stickman_present = g.present;
    return 1;
}
