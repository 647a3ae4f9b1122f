// save_inspect: walks the sections of a save with the same checks as the parser and
// reports their sizes and contents. The parser runs the same walk over a body before
// it changes the world, so that a damaged save is refused with the world untouched.
#include "store/save_info.h"

#include "sim/world.h"
#include "store/save_format.h"

// Checks a save in two stages that share one SaveInfo: the header is read and compared with this
// build's limits, then the unpacked body is walked section by section. Header fields are filled
// before the version and size checks, so a save refused as too new or too large still reports its
// version and dimensions. Counts from one section set the length of later ones: fan cells size the
// fan velocities, and particles size the velocities, life and temperatures.
int save_inspect(const uint8_t* data, std::size_t length, SaveInfo& info) {
    info = SaveInfo{};
    SaveHeader h;
    if (!read_save_header(data, length, h)) return SAVE_DAMAGED;
    info.compat_byte = h.compat_byte;
    info.version = h.version;
    info.cell_size = h.cell_size;
    info.bw = h.bw;
    info.bh = h.bh;
    info.body_length = h.body_length;
    info.compressed_length = length - SAVE_HEADER_SIZE;
    if (h.version > SAVE_VERSION) return SAVE_TOO_NEW;
    if (h.cell_size != CELL_SIZE || h.bw > CELLS_X || h.bh > CELLS_Y) return SAVE_DOES_NOT_FIT;
    std::vector<uint8_t> body;
    if (!unpack_save_body(data, length, h, body)) return SAVE_DAMAGED;
    return save_inspect_body(h, body, info);
}

int save_inspect_body(const SaveHeader& h, const std::vector<uint8_t>& body, SaveInfo& info) {
    info.decompressed_length = body.size();
    info.temperatures = save_has_temperatures(h);
    const std::size_t cells = static_cast<std::size_t>(h.bw) * h.bh;
    const std::size_t pixels = cells * CELL_SIZE * CELL_SIZE;
    // The loop below indexes the body directly instead of through the reader, so the whole wall
    // section must be present first.
    if (body.size() < cells) return SAVE_DAMAGED;

    BodyReader in{body.data(), body.size()};
    std::size_t fans = 0;
    for (std::size_t k = 0; k < cells; ++k) {
        if (body[k] == WALL_FAN) ++fans;
        if (body[k]) ++info.wall_cells;
    }
    in.skip(cells);
    info.walls = cells;
    info.fan_vx = info.fan_vy = fans;
    if (!in.skip(2 * fans)) return SAVE_DAMAGED;

    std::size_t carried = 0;
    for (std::size_t k = 0; k < pixels; ++k) {
        uint8_t t;
        // The range check must come before per_element[t], which has ELEMENT_COUNT slots.
        if (!in.take(t) || t >= ELEMENT_COUNT) return SAVE_DAMAGED;
        if (!t) continue;
        ++info.particle_count;
        ++info.per_element[t];
        if (save_carries_type(t, h.version)) ++carried;
    }
    const std::size_t n = static_cast<std::size_t>(info.particle_count);
    info.types = pixels;
    info.velocities = 2 * n;
    info.life = n;
    info.temperature = info.temperatures ? n : 0;
    info.carried_type = carried;
    // One skip covers four sections: 10 particles with temperatures, 2 of them with a carried
    // type, need 20 + 10 + 10 + 2 = 42 bytes.
    if (!in.skip(info.velocities + info.life + info.temperature + info.carried_type)) return SAVE_DAMAGED;

    if (in.at_end()) return SAVE_OK;
    info.has_sign_section = true;
    const std::size_t signs_at = in.pos;
    uint8_t count = 0;
    in.take(count);
    for (int s = 0; s < count; ++s) {
        if (in.left() < 6) return SAVE_DAMAGED;
        const uint8_t* r = in.data + in.pos;
        // Coordinates are stored low byte first: 0x2C, 0x01 gives 0x012C = 300.
        SaveSignInfo sign{r[0] | r[1] << 8, r[2] | r[3] << 8, r[4], {}};
        std::size_t len = r[5];
        in.skip(6);
        if (in.left() < len) return SAVE_DAMAGED;
        sign.text.assign(reinterpret_cast<const char*>(in.data + in.pos), len);
        in.skip(len);
        info.sign_list.push_back(std::move(sign));
    }
    info.signs = in.pos - signs_at;
    return SAVE_OK;
}
