// save_decode: writes a "fuC" save into the world, replacing it or pasting at an
// offset. Pasted particles reuse the particle already on their pixel or take free
// slots in ascending order; when slots run out the rest are dropped and their bytes
// skipped. The whole body is checked before the world is touched, so a refused save
// changes nothing; every section read is bounds-checked against the body as well.
#include <cstring>
#include <new>

#include "sim/elements.h"
#include "sim/world.h"
#include "store/save_format.h"
#include "store/save_info.h"

namespace {

constexpr uint32_t NO_SLOT = MAX_PARTICLES + 1;  // local-map mark: bytes read, nothing placed

// Everything one parse needs beyond the world itself.
struct Paste {
    const SaveHeader& header;
    BodyReader in;
    const uint8_t* types;           // the body's type section, one byte per pixel
    int cx, cy;                     // target cell origin
    int pw, ph;                     // rectangle size in pixels
    std::vector<uint32_t>& placed;  // per pixel: slot + 1, 0 for none, or NO_SLOT
    std::vector<int32_t>& free_slots;
    std::size_t next_free = 0;
};

void clear_for_replace() {
    std::memset(wall_map, 0, sizeof wall_map);
    std::memset(wall_charge, 0, sizeof wall_charge);
    std::memset(sign_table, 0, sizeof sign_table);
    std::memset(particles, 0, sizeof particles);
    std::memset(particle_temperature, 0, sizeof particle_temperature);
    std::memset(particle_map, 0, sizeof particle_map);
    std::memset(air_vx, 0, sizeof air_vx);
    std::memset(air_vy, 0, sizeof air_vy);
    std::memset(air_pressure, 0, sizeof air_pressure);
    // The cleared world holds no stick figure any more, so a saved one may be placed.
    stickman_present = 0;
}

// The particle on each pixel (by index only) and the free slots in ascending order.
void index_particles(std::vector<int32_t>& free_slots) {
    std::memset(particle_map, 0, sizeof particle_map);
    std::size_t free_count = 0;
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& p = particles[i];
        if (p.type == 0) {
            free_slots[free_count++] = i;
            continue;
        }
        int px, py;
        if (particle_pixel(p.x, px) && particle_pixel(p.y, py) && in_world(px, py))
            particle_map[py][px] = pmap_value(i, 1);
    }
    free_slots.resize(free_count);
}

// Leaves the particle map and free list as the frame step would build them (forward
// scan, blocking walls marked), so that creation works before the next frame step.
void sync_particle_map() {
    std::memset(particle_map, 0, sizeof particle_map);
    int head = -1;
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        Particle& p = particles[i];
        if (p.type == 0) {
            p.life = head;
            head = i;
            continue;
        }
        int px, py;
        if (particle_pixel(p.x, px) && particle_pixel(p.y, py) && in_world(px, py))
            particle_map[py][px] = pmap_value(i, p.type & 0xFF);
    }
    free_head = head;
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx) {
            int w = wall_map[cy][cx];
            bool blocks =
                w == WALL_SOLID || w == WALL_CONDUCTIVE || (w == WALL_ELECTRONIC && !wall_charge[cy][cx]);
            if (!blocks) continue;
            for (int k = 0; k < CELL_SIZE; ++k)
                for (int l = 0; l < CELL_SIZE; ++l)
                    particle_map[cy * CELL_SIZE + k][cx * CELL_SIZE + l] = PMAP_WALL;
        }
}

void read_walls(Paste& s) {
    const int bw = s.header.bw, bh = s.header.bh;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            uint8_t code = loaded_wall_code(s.in.data[static_cast<std::size_t>(j) * bw + i]);
            if (code) wall_map[s.cy + j][s.cx + i] = code;
        }
    s.in.pos = static_cast<std::size_t>(bw) * bh;
}

bool read_fans(Paste& s, float (&grid)[CELLS_Y][CELLS_X]) {
    const int bw = s.header.bw, bh = s.header.bh;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            if (s.in.data[static_cast<std::size_t>(j) * bw + i] != WALL_FAN) continue;
            uint8_t b;
            if (!s.in.take(b)) return false;
            grid[s.cy + j][s.cx + i] = dequantize_velocity(b, FAN_SCALE);
        }
    return true;
}

bool read_types(Paste& s) {
    const int x0 = s.cx * CELL_SIZE, y0 = s.cy * CELL_SIZE;
    s.types = s.in.data + s.in.pos;
    for (int j = 0; j < s.ph; ++j)
        for (int i = 0; i < s.pw; ++i) {
            uint8_t t;
            if (!s.in.take(t) || t >= ELEMENT_COUNT) return false;
            if (t == 0) continue;
            uint32_t& entry = s.placed[static_cast<std::size_t>(j) * s.pw + i];
            if (t == STKM && stickman_present) {
                entry = NO_SLOT;
                continue;
            }
            const int wx = x0 + i, wy = y0 + j;
            uint32_t v = particle_map[wy][wx];
            int index;
            if (pmap_is_particle(v)) {
                index = pmap_index(v);
            } else if (s.next_free < s.free_slots.size()) {
                index = s.free_slots[s.next_free++];
            } else {
                entry = NO_SLOT;
                continue;
            }
            Particle& p = particles[index];
            p.type = t;
            p.x = static_cast<float>(wx);
            p.y = static_cast<float>(wy);
            entry = static_cast<uint32_t>(index) + 1;
            // Only one stick figure may exist; a second one in the same save is dropped.
            if (t == STKM) stickman_present = 1;
        }
    return true;
}

// The legs of a freshly placed stick figure, as its creation sets them.
void start_stickman(float x, float y) {
    const float legs[16] = {x - 1, y + 6, x - 1, y + 6, x - 3, y + 12, x - 3, y + 12,
                            x + 1, y + 6, x + 1, y + 6, x + 3, y + 12, x + 3, y + 12};
    stickman[2] = static_cast<float>(DUST);
    for (int k = 0; k < 16; ++k) stickman[3 + k] = legs[k];
}

bool read_velocities(Paste& s) {
    for (uint32_t entry : s.placed) {
        if (!entry) continue;
        uint8_t bx, by;
        if (!s.in.take(bx) || !s.in.take(by)) return false;
        if (entry == NO_SLOT) continue;
        Particle& p = particles[entry - 1];
        p.vx = dequantize_velocity(bx, VELOCITY_SCALE);
        p.vy = dequantize_velocity(by, VELOCITY_SCALE);
        if (p.type == STKM) start_stickman(p.x, p.y);
    }
    return true;
}

bool read_life(Paste& s) {
    for (uint32_t entry : s.placed) {
        if (!entry) continue;
        uint8_t b;
        if (!s.in.take(b)) return false;
        if (entry != NO_SLOT) particles[entry - 1].life = b * 4;
    }
    return true;
}

bool read_temperatures(Paste& s) {
    const bool present = save_has_temperatures(s.header);
    for (uint32_t entry : s.placed) {
        if (!entry) continue;
        uint8_t b = 0;
        if (present && !s.in.take(b)) return false;
        if (entry == NO_SLOT) continue;
        const int i = static_cast<int>(entry - 1);
        temperature_of(i) =
            present ? dequantize_temperature(b) : elements[particles[i].type].initial_temperature;
    }
    return true;
}

bool read_carried_types(Paste& s) {
    for (std::size_t k = 0; k < s.placed.size(); ++k) {
        uint32_t entry = s.placed[k];
        if (!entry || !save_carries_type(s.types[k], s.header.version)) continue;
        uint8_t b;
        if (!s.in.take(b)) return false;
        if (entry != NO_SLOT) particles[entry - 1].carried_type = loaded_carried_type(b);
    }
    return true;
}

bool read_signs(Paste& s) {
    if (s.in.at_end()) return true;
    uint8_t count = 0;
    s.in.take(count);
    for (int n = 0; n < count; ++n) {
        if (s.in.left() < 6) return false;
        const uint8_t* r = s.in.data + s.in.pos;
        int sx = s.cx * CELL_SIZE + (r[0] | r[1] << 8);
        int sy = s.cy * CELL_SIZE + (r[2] | r[3] << 8);
        int justify = loaded_justify(r[4]);
        std::size_t len = r[5];
        s.in.skip(6);
        if (s.in.left() < len) return false;
        const uint8_t* text = s.in.data + s.in.pos;
        s.in.skip(len);
        // An anchor off the world comes only from a damaged save; such a sign is dropped.
        if (!in_world(sx, sy)) continue;
        SignRecord* slot = nullptr;
        for (SignRecord& sign : sign_table)
            if (!sign.text[0]) {
                slot = &sign;
                break;
            }
        if (!slot) continue;
        slot->x = sx;
        slot->y = sy;
        slot->justify = justify;
        std::memset(slot->text, 0, sizeof slot->text);
        std::memcpy(slot->text, text, len);  // len <= 255, so the text stays terminated
    }
    return true;
}

bool read_sections(Paste& s) {
    read_walls(s);
    return read_fans(s, fan_vx) && read_fans(s, fan_vy) && read_types(s) && read_velocities(s) &&
           read_life(s) && read_temperatures(s) && read_carried_types(s) && read_signs(s);
}

}  // namespace

int save_decode(const uint8_t* data, std::size_t length, int replace, int x, int y) {
    SaveHeader header;
    if (!read_save_header(data, length, header)) return SAVE_DAMAGED;
    if (header.version > SAVE_VERSION) return SAVE_TOO_NEW;

    int cx = x / CELL_SIZE, cy = y / CELL_SIZE;
    if (cx + header.bw > CELLS_X) cx = CELLS_X - header.bw;
    if (cy + header.bh > CELLS_Y) cy = CELLS_Y - header.bh;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    if (header.cell_size != CELL_SIZE || cx + header.bw > CELLS_X || cy + header.bh > CELLS_Y)
        return SAVE_DOES_NOT_FIT;

    std::vector<uint8_t> body;
    if (!unpack_save_body(data, length, header, body)) return SAVE_DAMAGED;

    const int pw = header.bw * CELL_SIZE, ph = header.bh * CELL_SIZE;
    std::vector<uint32_t> placed;
    std::vector<int32_t> free_slots;
    try {
        // Whether the body is complete depends only on the body, so it is checked in
        // full before anything changes: a damaged save leaves the world as it was.
        SaveInfo sections;
        if (save_inspect_body(header, body, sections) != SAVE_OK) return SAVE_DAMAGED;
        placed.assign(static_cast<std::size_t>(pw) * ph, 0);
        free_slots.assign(MAX_PARTICLES, 0);
    } catch (const std::bad_alloc&) {
        return SAVE_DAMAGED;
    }

    if (header.version < SAVE_FIRST_TEMPERATURE_VERSION)
        compat_mode = 1;
    else if (header.compat_byte <= 1)
        compat_mode = header.compat_byte;
    if (replace) clear_for_replace();
    index_particles(free_slots);
    Paste paste{header, BodyReader{body.data(), body.size()}, nullptr, cx, cy, pw, ph, placed, free_slots};
    // The reads stay bounds-checked; after the check above they cannot run out.
    int result = read_sections(paste) ? SAVE_OK : SAVE_DAMAGED;
    sync_particle_map();
    return result;
}
