// Shared by the fuzz targets: building a save or thumbnail around a plain body, so
// that the fuzzer can reach the section readers without forging bzip2 streams.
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
