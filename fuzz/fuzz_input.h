// Shared by the fuzz targets: building a save or thumbnail around a plain body, so
// that the fuzzer can reach the section readers without forging bzip2 streams, and the
// input convention of the save targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/save_format.h"

// `header` (12 bytes; the magic is forced and the length set) followed by the bzip2
// stream of `body`. Empty if compression fails.
inline std::vector<uint8_t> wrap_body(const uint8_t* header, const uint8_t* body, std::size_t size,
                                      std::size_t header_size, uint32_t announced) {
    std::vector<uint8_t> out(header, header + header_size);
    out.resize(header_size + size + size / 100 + 1024);
    if (!save_compress(body, size, out, header_size)) return {};
    if (header_size == SAVE_HEADER_SIZE) {
        out[0] = 'f';
        out[1] = 'u';
        out[2] = 'C';
        for (int b = 0; b < 4; ++b) out[8 + b] = static_cast<uint8_t>(announced >> (8 * b));
    }
    return out;
}

// The save targets' inputs start with a mode byte and two paste-offset bytes; the rest
// is either a whole save (mode bit 0 clear) or a 12-byte header and a plain body that
// is compressed here (bit 0 set; bit 1 keeps the header's own announced length instead
// of the real one). The offsets are scaled so that they reach past every world edge.
struct SaveInput {
    int mode;
    int x, y;                   // paste offset in world pixels
    std::vector<uint8_t> save;  // empty when the input is too short
};

inline SaveInput read_save_input(const uint8_t* data, std::size_t size) {
    SaveInput in{0, 0, 0, {}};
    if (size < 3) return in;
    in.mode = data[0];
    in.x = static_cast<int8_t>(data[1]) * 5;
    in.y = static_cast<int8_t>(data[2]) * 3;
    data += 3;
    size -= 3;
    if (!(in.mode & 1)) {
        in.save.assign(data, data + size);
        return in;
    }
    if (size < SAVE_HEADER_SIZE) return in;
    uint32_t announced = static_cast<uint32_t>(size - SAVE_HEADER_SIZE);
    if (in.mode & 2)
        announced = data[8] | data[9] << 8 | data[10] << 16 | static_cast<uint32_t>(data[11]) << 24;
    in.save = wrap_body(data, data + SAVE_HEADER_SIZE, size - SAVE_HEADER_SIZE, SAVE_HEADER_SIZE, announced);
    return in;
}
