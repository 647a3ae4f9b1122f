// The save header, the bzip2 binding and the field quantisations of the save format.
#include "store/save_format.h"

#include <bzlib.h>

#include <climits>
#include <cstring>
#include <new>

#include "sim/elements.h"
#include "sim/world.h"

// Checks only length and magic. Version, cell size, dimensions and body length are passed on as
// found, and the callers have to judge them.
bool read_save_header(const uint8_t* data, std::size_t length, SaveHeader& header) {
    if (!data || length < SAVE_MIN_LENGTH || std::memcmp(data, SAVE_MAGIC, 3) != 0) return false;
    header.compat_byte = data[3];
    header.version = data[4];
    header.cell_size = data[5];
    header.bw = data[6];
    header.bh = data[7];
    // Each byte is widened before its shift, because a byte of 128 or more shifted by 24 would not
    // fit a signed int. Bytes 112, 17, 1, 0 give 70000.
    header.body_length = static_cast<uint32_t>(data[8]) | static_cast<uint32_t>(data[9]) << 8 |
                         static_cast<uint32_t>(data[10]) << 16 | static_cast<uint32_t>(data[11]) << 24;
    return true;
}

bool unpack_save_body(const uint8_t* data, std::size_t length, const SaveHeader& header,
                      std::vector<uint8_t>& body) {
    // The announced length is checked before the allocation, so a few header bytes cannot demand
    // gigabytes.
    if (header.body_length == 0 || header.body_length > SAVE_MAX_BODY) return false;
    try {
        body.assign(header.body_length, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Needs a header accepted by read_save_header: its minimum length keeps this subtraction from
    // wrapping. A stream shorter than announced still succeeds and leaves body at the real size.
    return save_decompress(data + SAVE_HEADER_SIZE, length - SAVE_HEADER_SIZE, body);
}

bool save_has_temperatures(const SaveHeader& header) {
    return header.version >= SAVE_FIRST_TEMPERATURE_VERSION && header.compat_byte <= 1;
}

// The answer decides whether a byte is read or written, so changing it for an existing version
// would misalign the carried types and signs of saves already written.
bool save_carries_type(int t, int version) {
    if (t == CLNE) return true;
    if (t == SPRK) return version >= SAVE_FIRST_SPRK_CARRY_VERSION;
    if (t == LAVA) return version >= SAVE_FIRST_TEMPERATURE_VERSION;
    return false;
}

uint8_t loaded_wall_code(uint8_t code) { return code <= WALL_GAS ? code : uint8_t{WALL_NONE}; }

int loaded_carried_type(int carried) { return is_element_id(carried) && carried != STKM ? carried : int{NONE}; }

int loaded_justify(int justify) { return justify >= 0 && justify <= 2 ? justify : 0; }

bool save_compress(const uint8_t* in, std::size_t in_length, std::vector<uint8_t>& out, std::size_t offset) {
    // libbz2 counts lengths in unsigned int, so larger sizes are refused before the casts could
    // cut them.
    if (offset >= out.size() || in_length > UINT_MAX || out.size() - offset > UINT_MAX) return false;
    unsigned int dest_length = static_cast<unsigned int>(out.size() - offset);
    // libbz2 takes non-const pointers but does not write the source.
    int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data() + offset), &dest_length,
                                      const_cast<char*>(reinterpret_cast<const char*>(in)),
                                      static_cast<unsigned int>(in_length), 9, 0, 0);
    if (rc != BZ_OK) return false;
    out.resize(offset + dest_length);
    return true;
}

bool save_decompress(const uint8_t* in, std::size_t in_length, std::vector<uint8_t>& out) {
    // The size of out is the limit given to libbz2; a stream that holds more makes the call fail
    // instead of being cut short.
    if (out.empty() || out.size() > UINT_MAX) return false;
    // Whatever follows the end of the stream is never read, so a longer input can be cut.
    unsigned int source_length = in_length > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(in_length);
    unsigned int dest_length = static_cast<unsigned int>(out.size());
    int rc =
        BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &dest_length,
                                   const_cast<char*>(reinterpret_cast<const char*>(in)), source_length, 0, 0);
    if (rc != BZ_OK) return false;
    out.resize(dest_length);
    return true;
}

uint8_t quantize_velocity(float v, float scale) {
    // The zero point is 127 and the extra half rounds to the nearest step. At scale 16 a velocity
    // of 1 becomes 143.5, is stored as 143 and loads as (143 - 127) / 16 = 1.
    float q = v * scale + 127.5f;
    if (!(q > 0.0f)) return 0;  // also NaN
    // Clamped before the cast, since converting a float outside the range of the target type is
    // undefined.
    if (q >= 255.0f) return 255;
    return static_cast<uint8_t>(q);
}

uint8_t quantize_life(int32_t life) {
    // Adding 3 rounds up, so a life of 1 is stored as 1 and loads as 4 instead of dropping to 0.
    // The 64-bit sum cannot overflow near the top of int32_t.
    int64_t q = (static_cast<int64_t>(life) + 3) / 4;
    return static_cast<uint8_t>(q & 0xFF);
}

uint8_t quantize_temperature(float t) {
    // One step is 14 degrees and the fraction is dropped: 22 gives 295 / 14 = 21.07, is stored as
    // 21 and loads as 21 * 14 - 273 = 21.
    float q = (t + 273.0f) / 14.0f;
    if (!(q > 0.0f)) return 0;
    if (q >= 255.0f) return 255;
    return static_cast<uint8_t>(q);
}

bool particle_pixel(float v, int& pixel) {
    // Written as a negated range test so that NaN fails too; the limits also keep the cast below
    // within int. A true result may still lie outside the world, so callers test the bounds
    // themselves.
    if (!(v > -1000.0f && v < 100000.0f)) return false;
    pixel = static_cast<int>(v + 0.5f);
    return true;
}

const char* save_result_text(int result) {
    switch (result) {
        case SAVE_OK:
            return "ok";
        case SAVE_DAMAGED:
            return "damaged or unreadable save";
        case SAVE_TOO_NEW:
            return "the save needs a newer version";
        case SAVE_DOES_NOT_FIT:
            return "the save does not fit (wrong cell size or larger than the world)";
        case SAVE_UNREADABLE_FILE:
            return "cannot read the file";
        default:
            return "unknown result";
    }
}
