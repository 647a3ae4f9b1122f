// save_encode: a rectangle of the world as a "fuC" save. The body lists the walls,
// the fan velocities, one type byte per pixel, then velocity, life, temperature and
// carried type of each saved particle, and the signs inside the rectangle; it is
// compressed behind a 12-byte plain header.
#include <cstring>
#include <new>

#include "sim/elements.h"
#include "sim/world.h"
#include "store/save_format.h"

namespace {

// Slot + 1 of the particle saved at each pixel of the rectangle (0: none); the
// highest index rounding to a pixel wins.
void map_particles(int x0, int y0, int pw, int ph, std::vector<uint32_t>& map) {
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& p = particles[i];
        // read_types refuses a whole save over one type of ELEMENT_COUNT or more, so a particle
        // with such a type is left out here instead of being written.
        if (p.type <= 0 || p.type >= ELEMENT_COUNT) continue;
        int px, py;
        if (!particle_pixel(p.x, px) || !particle_pixel(p.y, py)) continue;
        px -= x0;
        py -= y0;
        if (px < 0 || py < 0 || px >= pw || py >= ph) continue;
        map[static_cast<std::size_t>(py) * pw + px] = static_cast<uint32_t>(i) + 1;
    }
}

// Writes by index and never grows the vector, so body must have its full size beforehand. After
// the last section pos is the body length that goes into the header.
struct BodyWriter {
    std::vector<uint8_t>& body;
    std::size_t pos = 0;
    void put(uint8_t b) { body[pos++] = b; }  // the scratch size bounds every body
};

// The count byte comes before the records, so one pass marks and counts the signs and a second one
// writes them.
void write_signs(BodyWriter& out, int x0, int y0, int pw, int ph) {
    int count = 0;
    bool inside[MAX_SIGNS] = {};
    for (int i = 0; i < MAX_SIGNS; ++i) {
        const SignRecord& s = sign_table[i];
        inside[i] = s.text[0] != 0 && s.x >= x0 && s.x < x0 + pw && s.y >= y0 && s.y < y0 + ph;
        if (inside[i]) ++count;
    }
    out.put(static_cast<uint8_t>(count));
    for (int i = 0; i < MAX_SIGNS; ++i) {
        if (!inside[i]) continue;
        const SignRecord& s = sign_table[i];
        int dx = s.x - x0, dy = s.y - y0;
        // A text without a terminator counts as the full array, and the cap at 255 keeps the
        // length within its single byte.
        const void* nul = std::memchr(s.text, 0, sizeof s.text);
        std::size_t len = nul ? static_cast<const char*>(nul) - s.text : sizeof s.text;
        if (len > 255) len = 255;
        // Offsets are relative to the rectangle, low byte first, so that read_signs can add the
        // paste origin: dx = 300 is stored as 44, 1 and read back as 44 + 1 * 256.
        out.put(static_cast<uint8_t>(dx));
        out.put(static_cast<uint8_t>(dx >> 8));
        out.put(static_cast<uint8_t>(dy));
        out.put(static_cast<uint8_t>(dy >> 8));
        out.put(static_cast<uint8_t>(s.justify));
        out.put(static_cast<uint8_t>(len));
        for (std::size_t k = 0; k < len; ++k) out.put(static_cast<uint8_t>(s.text[k]));
    }
}

}  // namespace

std::vector<uint8_t> save_encode(int x, int y, int w, int h) {
    // Integer division truncates toward zero, so a slightly negative origin would land in cell 0;
    // it has to be refused before the division.
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return {};
    const int cx = x / CELL_SIZE, cy = y / CELL_SIZE;
    const int bw = (w + 3) / CELL_SIZE, bh = (h + 3) / CELL_SIZE;
    if (bw > CELLS_X - cx || bh > CELLS_Y - cy) return {};
    const int x0 = cx * CELL_SIZE, y0 = cy * CELL_SIZE;
    const int pw = bw * CELL_SIZE, ph = bh * CELL_SIZE;

    std::vector<uint8_t> body;
    std::vector<uint32_t> map;
    try {
        body.assign(SAVE_MAX_BODY, 0);
        map.assign(MAX_PARTICLES, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    BodyWriter out{body};

    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) out.put(wall_map[cy + j][cx + i]);
    // The reader finds the fan cells by looking back at the wall section, so no positions are
    // stored. All x velocities come before the first y velocity.
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            if (wall_map[cy + j][cx + i] == WALL_FAN)
                out.put(quantize_velocity(fan_vx[cy + j][cx + i], FAN_SCALE));
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            if (wall_map[cy + j][cx + i] == WALL_FAN)
                out.put(quantize_velocity(fan_vy[cy + j][cx + i], FAN_SCALE));

    // This one map decides which particles each later section lists, in row-major pixel order. The
    // reader walks its own list in the same order, so a section that skipped or added a particle
    // would shift every byte after it.
    map_particles(x0, y0, pw, ph, map);
    const std::size_t pixels = static_cast<std::size_t>(pw) * ph;
    for (std::size_t k = 0; k < pixels; ++k)
        out.put(map[k] ? static_cast<uint8_t>(particles[map[k] - 1].type) : 0);
    for (std::size_t k = 0; k < pixels; ++k) {
        if (!map[k]) continue;
        const Particle& p = particles[map[k] - 1];
        out.put(quantize_velocity(p.vx, VELOCITY_SCALE));
        out.put(quantize_velocity(p.vy, VELOCITY_SCALE));
    }
    for (std::size_t k = 0; k < pixels; ++k)
        if (map[k]) out.put(quantize_life(particles[map[k] - 1].life));
    for (std::size_t k = 0; k < pixels; ++k)
        if (map[k]) out.put(quantize_temperature(temperature_of(static_cast<int>(map[k] - 1))));
    for (std::size_t k = 0; k < pixels; ++k) {
        if (!map[k]) continue;
        const Particle& p = particles[map[k] - 1];
        // The parser asks the same function whether a byte follows, so both sides must agree for
        // each type and version.
        if (save_carries_type(p.type, SAVE_VERSION)) out.put(static_cast<uint8_t>(p.carried_type));
    }
    write_signs(out, x0, y0, pw, ph);

    const std::size_t body_length = out.pos;
    std::vector<uint8_t> save;
    try {
        // bzip2 may need 1% more than its input plus 600 bytes; the other 12 are the header. A
        // body of 1050 bytes gives 1061 + 612 = 1673, which leaves 1661 for the stream.
        save.assign((body_length * 101 + 99) / 100 + 612, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    save[0] = SAVE_MAGIC[0];
    save[1] = SAVE_MAGIC[1];
    save[2] = SAVE_MAGIC[2];
    // Must be 0 or 1 here: a larger byte tells the reader that there is no temperature section,
    // yet one has been written.
    save[3] = static_cast<uint8_t>(compat_mode);
    save[4] = SAVE_VERSION;
    save[5] = CELL_SIZE;
    save[6] = static_cast<uint8_t>(bw);
    save[7] = static_cast<uint8_t>(bh);
    for (int b = 0; b < 4; ++b) save[8 + b] = static_cast<uint8_t>(body_length >> (8 * b));
    if (!save_compress(body.data(), body_length, save, SAVE_HEADER_SIZE)) return {};
    return save;
}
