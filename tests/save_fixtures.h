// Helpers for the save and thumbnail tests: placing particles by writing the world
// directly, crafting saves from a hand-made body, and unpacking a save's body.
#pragma once

#include <bzlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/world.h"
#include "store/save.h"

// Puts a particle of `type` in slot `index` at (x, y) and marks the particle map.
inline Particle& put_particle(int index, int type, float x, float y) {
    Particle& p = particles[index];
    p.type = type;
    p.x = x;
    p.y = y;
    int px = to_pixel(x), py = to_pixel(y);
    if (in_world(px, py)) particle_map[py][px] = pmap_value(index, type);
    return p;
}

inline void put_sign(int slot, int x, int y, int justify, const char* text) {
    SignRecord& s = sign_table[slot];
    s.x = x;
    s.y = y;
    s.justify = justify;
    std::memset(s.text, 0, sizeof s.text);
    std::strncpy(s.text, text, sizeof s.text - 1);
}

inline std::vector<uint8_t> bzip2_compress(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(in.size() + in.size() / 100 + 1024);
    unsigned int n = static_cast<unsigned int>(out.size());
    int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &n,
                                      const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                      static_cast<unsigned int>(in.size()), 9, 0, 0);
    if (rc != BZ_OK) return {};
    out.resize(n);
    return out;
}

// The header fields of a crafted save.
struct CraftedHeader {
    int compat = 0;
    int version = SAVE_VERSION;
    int cell_size = 4;
    int bw = 1;
    int bh = 1;
    int64_t announced = -1;  // body length in the header; -1: the real length
};

inline std::vector<uint8_t> header_bytes(const CraftedHeader& h, uint32_t length) {
    return {'f',
            'u',
            'C',
            static_cast<uint8_t>(h.compat),
            static_cast<uint8_t>(h.version),
            static_cast<uint8_t>(h.cell_size),
            static_cast<uint8_t>(h.bw),
            static_cast<uint8_t>(h.bh),
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24)};
}

// A save with the given header around the bzip2 stream of `body`.
inline std::vector<uint8_t> craft_save(const CraftedHeader& h, const std::vector<uint8_t>& body) {
    uint32_t length =
        h.announced < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(h.announced);
    std::vector<uint8_t> save = header_bytes(h, length);
    std::vector<uint8_t> stream = bzip2_compress(body);
    save.insert(save.end(), stream.begin(), stream.end());
    return save;
}

// The uncompressed body of a save (empty if it does not decompress).
inline std::vector<uint8_t> body_of(const std::vector<uint8_t>& save) {
    if (save.size() < 12) return {};
    uint32_t length = save[8] | save[9] << 8 | save[10] << 16 | static_cast<uint32_t>(save[11]) << 24;
    std::vector<uint8_t> body(length + 1);
    unsigned int n = static_cast<unsigned int>(body.size());
    int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(body.data()), &n,
                                        const_cast<char*>(reinterpret_cast<const char*>(save.data() + 12)),
                                        static_cast<unsigned int>(save.size() - 12), 0, 0);
    if (rc != BZ_OK) return {};
    body.resize(n);
    return body;
}

// Number of slots with a nonzero type.
inline int particle_count() {
    int n = 0;
    for (const Particle& p : particles)
        if (p.type) ++n;
    return n;
}

// The slot named by the particle map at a world pixel, -1 for none.
inline int particle_at(int x, int y) {
    uint32_t v = particle_map[y][x];
    return pmap_is_particle(v) ? pmap_index(v) : -1;
}
