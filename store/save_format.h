// Pieces of the save format shared by the builder, the parser, the preview and the
// inspector: the header record, the bzip2 binding, the byte quantisations of the
// particle fields and a bounds-checked reader over a decompressed body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/save.h"

constexpr uint8_t SAVE_MAGIC[3] = {'f', 'u', 'C'};
constexpr int SAVE_FIRST_TEMPERATURE_VERSION = 34;  // temperatures and LAVA carried types
constexpr int SAVE_FIRST_SPRK_CARRY_VERSION = 21;   // SPRK carried types

struct SaveHeader {
    int compat_byte;       // byte 3: compat_mode, or 2+ for "no temperature section"
    int version;           // byte 4
    int cell_size;         // byte 5
    int bw;                // byte 6: width in cells
    int bh;                // byte 7: height in cells
    uint32_t body_length;  // bytes 8..11, little-endian: announced uncompressed size
};

// Reads the header. False when the input is shorter than SAVE_MIN_LENGTH or the
// magic differs (result SAVE_DAMAGED).
bool read_save_header(const uint8_t* data, std::size_t length, SaveHeader& header);

// Decompresses the bzip2 stream after the header into `body`, believing the announced
// length only up to SAVE_MAX_BODY. Returns false (SAVE_DAMAGED) when the length is
// too large, memory runs out or the stream is broken or longer than announced.
bool unpack_save_body(const uint8_t* data, std::size_t length, const SaveHeader& header,
                      std::vector<uint8_t>& body);

// True when the temperature section is present for this header.
bool save_has_temperatures(const SaveHeader& header);

// True when a particle of saved type `t` carries a carried-type byte in this version.
bool save_carries_type(int t, int version);

// What a loaded value becomes in the world. A save is outside data, and every value it
// brings that the simulation or the interface later uses as an index or an element id
// is made one they can handle; values that no save of this program contains become
// the harmless "nothing", so that the rest of a damaged or hand-made save still loads.
// (Particle types themselves are checked by the parser: 58 or more refuses the save.)
// A wall code: 1..13 as saved; anything else, the fan-aiming mark 255 included, is 0
// (no wall: the cell under it keeps its wall, as for a saved 0).
uint8_t loaded_wall_code(uint8_t code);
// A carried type: an element id below 58 other than STKM (nothing carries the stick
// figure; turning into it would make a second one), else 0 (nothing carried).
int loaded_carried_type(int carried);
// A sign's justification: 0, 1 or 2 as saved, anything else 0 (right of the anchor).
int loaded_justify(int justify);

// Compresses `in` into `out` after `offset` bytes (block size 9, work factor 0), out
// having been sized to the most the compressor may use. Shrinks `out` to fit on success.
bool save_compress(const uint8_t* in, std::size_t in_length, std::vector<uint8_t>& out, std::size_t offset);

// Decompresses into `out` (sized to the most allowed); shrinks it to the real size.
bool save_decompress(const uint8_t* in, std::size_t in_length, std::vector<uint8_t>& out);

// Field quantisations: trunc(v * scale + 127.5) clamped to 0..255, and back.
uint8_t quantize_velocity(float v, float scale);
constexpr float dequantize_velocity(int b, float scale) { return static_cast<float>(b - 127) / scale; }
constexpr float FAN_SCALE = 64.0f;
constexpr float VELOCITY_SCALE = 16.0f;
uint8_t quantize_life(int32_t life);    // low 8 bits of (life + 3) / 4
uint8_t quantize_temperature(float t);  // trunc((t + 273) / 14) clamped to 0..255
constexpr float dequantize_temperature(int b) { return static_cast<float>(b * 14 - 273); }

// The world pixel of a particle coordinate, (int)(v + 0.5); false for values that lie
// far outside the world (including NaN), which no pixel test would accept anyway.
bool particle_pixel(float v, int& pixel);

// A bounds-checked cursor over a decompressed body.
struct BodyReader {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::size_t left() const { return size - pos; }
    bool at_end() const { return pos >= size; }
    bool take(uint8_t& b) {
        if (pos >= size) return false;
        b = data[pos++];
        return true;
    }
    bool skip(std::size_t n) {
        if (n > left()) return false;
        pos += n;
        return true;
    }
};
