// Scene output: the world state as JSON, one wall, air cell or particle per line.
#include "tools/cli/scene_write.h"

#include "sim/elements.h"
#include "sim/world.h"
#include "tools/cli/json_out.h"

namespace {

// The id is tested before it indexes elements; one that is no element gives an empty name.
const char* element_name(int id) { return is_element_id(id) ? elements[id].name : ""; }

void write_walls(JsonWriter& w) {
    json_key(w, "walls");
    json_begin_array(w, false);
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) {
            // Only cells with all four values zero are left out, so a leftover charge without a
            // wall is still written. The reader does not touch unlisted cells, so the output
            // reproduces the world only when applied to one where they are zero.
            if (wall_map[y][x] == 0 && wall_charge[y][x] == 0 && fan_vx[y][x] == 0 && fan_vy[y][x] == 0)
                continue;
            json_begin_object(w, true);
            json_int_field(w, "x", x);
            json_int_field(w, "y", y);
            json_int_field(w, "code", wall_map[y][x]);
            json_int_field(w, "charge", wall_charge[y][x]);
            json_float_field(w, "fan_vx", fan_vx[y][x]);
            json_float_field(w, "fan_vy", fan_vy[y][x]);
            json_end_object(w);
        }
    json_end_array(w);
}

void write_air(JsonWriter& w) {
    json_key(w, "air");
    json_begin_array(w, false);
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) {
            // Same rule as for walls: a cell at rest with zero pressure is implied by its absence.
            if (air_pressure[y][x] == 0 && air_vx[y][x] == 0 && air_vy[y][x] == 0) continue;
            json_begin_object(w, true);
            json_int_field(w, "x", x);
            json_int_field(w, "y", y);
            json_float_field(w, "pressure", air_pressure[y][x]);
            json_float_field(w, "vx", air_vx[y][x]);
            json_float_field(w, "vy", air_vy[y][x]);
            json_end_object(w);
        }
    json_end_array(w);
}

void write_particles(JsonWriter& w) {
    json_key(w, "particles");
    json_begin_array(w, false);
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& p = particles[i];
        // Type 0 is an empty slot. Its life links the free list and is no particle state, and the
        // reader rebuilds that list itself.
        if (p.type == 0) continue;
        json_begin_object(w, true);
        // With "index" the reader restores the slot directly instead of calling create_particle.
        // If slots 0 and 2 are written, slot 1 stays empty and heads the rebuilt free list.
        json_int_field(w, "index", i);
        json_int_field(w, "type", p.type);
        // The reader compares this name with the id, so an edit to the type has to change both.
        json_string_field(w, "type_name", element_name(p.type));
        json_int_field(w, "life", p.life);
        json_int_field(w, "carried_type", p.carried_type);
        json_string_field(w, "carried_type_name", element_name(p.carried_type));
        json_float_field(w, "x", p.x);
        json_float_field(w, "y", p.y);
        json_float_field(w, "vx", p.vx);
        json_float_field(w, "vy", p.vy);
        // The temperature is reached through temperature_of(i), not through p.
        json_float_field(w, "temperature", temperature_of(i));
        json_float_field(w, "old_pressure", p.old_pressure);
        json_float_field(w, "new_pressure", p.new_pressure);
        json_int_field(w, "flags", p.flags);
        json_end_object(w);
    }
    json_end_array(w);
}

}  // namespace

std::string scene_json(int frames) {
    JsonWriter w;
    json_begin_object(w, false);
    json_int_field(w, "frames", frames);
    json_int_field(w, "compat_mode", compat_mode);
    json_int_field(w, "paused", paused);
    json_int_field(w, "display_mode", display_mode);
    // For information, like frames: scene_apply accepts both but sets nothing from them.
    json_int_field(w, "free_head", free_head);
    json_key(w, "stickman");
    json_begin_array(w, true);
    // Written in array order; the reader wants exactly 19 numbers back.
    for (float v : stickman) json_float(w, v);
    json_end_array(w);
    json_int_field(w, "stickman_present", stickman_present);
    write_walls(w);
    write_air(w);
    write_particles(w);
    json_end_object(w);
    w.text += '\n';
    // text is a member of w, so a plain return would copy it; the move hands over the buffer,
    // which can be large.
    return std::move(w.text);
}
