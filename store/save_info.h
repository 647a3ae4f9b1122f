// A save described without touching the world: its header, the size of each body
// section, the particles per element and the signs. For tools and bug reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/elements.h"
#include "store/save.h"

struct SaveSignInfo {
    int x, y;  // offsets from the rectangle's top-left pixel
    int justify;
    std::string text;  // the raw CP1251 bytes
};

struct SaveInfo {
    int compat_byte = 0, version = 0, cell_size = 0, bw = 0, bh = 0;
    uint32_t body_length = 0;  // as announced in the header
    std::size_t compressed_length = 0;
    std::size_t decompressed_length = 0;
    bool temperatures = false;
    // Section sizes in bytes, in body order.
    std::size_t walls = 0, fan_vx = 0, fan_vy = 0, types = 0, velocities = 0, life = 0, temperature = 0,
                carried_type = 0, signs = 0;
    bool has_sign_section = false;
    int particle_count = 0;
    int per_element[ELEMENT_COUNT] = {};
    int wall_cells = 0;
    std::vector<SaveSignInfo> sign_list;
};

// Parses the whole save as save_decode would, without placing anything. Returns the
// result save_decode would give for a replacing load.
int save_inspect(const uint8_t* data, std::size_t length, SaveInfo& info);

struct SaveHeader;
// The section walk of save_inspect over an already decompressed body: SAVE_OK when
// every section is complete and every type is below 58, else SAVE_DAMAGED. It depends
// only on the header and the body, never on the world, so save_decode runs it first.
// Fills the body fields of `info` (the header fields are left to the caller).
int save_inspect_body(const SaveHeader& header, const std::vector<uint8_t>& body, SaveInfo& info);
