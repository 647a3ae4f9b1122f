// Fuzzes thumb_render. Input: a mode byte, a scale byte, x and y offset bytes, then a
// compressed thumbnail (mode bit 0 clear) or a pattern (bit 0 set) that is tiled to a
// whole raw thumbnail and drawn raw; with bit 1 also set it is drawn again after
// compressing it here behind a header whose element-count byte comes from the
// pattern's first byte, and must give the same result.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "sim/world.h"
#include "store/thumb.h"

namespace {
uint32_t target[SCREEN_W * SCREEN_H];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int mode = data[0];
    const int scale = data[1] % 13;  // 0 is refused
    const int x = static_cast<int8_t>(data[2]) * 5, y = static_cast<int8_t>(data[3]) * 3;
    data += 4;
    size -= 4;
    if (!(mode & 1)) {
        int rc = thumb_render(data, size, true, target, x, y, scale);
        if (rc < 0 || rc > 3) std::abort();
        return 0;
    }
    if (size == 0) return 0;
    std::vector<uint8_t> raw(THUMB_RAW_SIZE);
    for (std::size_t k = 0; k < raw.size(); ++k) raw[k] = data[k % size];
    int rc = thumb_render(raw.data(), raw.size(), false, target, x, y, scale);
    if (rc != THUMB_OK && rc != THUMB_DAMAGED) std::abort();
    if (!(mode & 2)) return 0;
    const uint8_t header[THUMB_HEADER_SIZE] = {
        THUMB_MAGIC[0], THUMB_MAGIC[1], THUMB_MAGIC[2], THUMB_MAGIC[3], static_cast<uint8_t>(data[0] % 64),
        CELL_SIZE,      CELLS_X,        CELLS_Y};
    std::vector<uint8_t> packed = wrap_body(header, raw.data(), raw.size(), THUMB_HEADER_SIZE, 0);
    if (packed.empty()) std::abort();
    int packed_rc = thumb_render(packed.data(), packed.size(), true, target, x, y, scale);
    if (packed_rc != (scale > 0 && header[4] > 58 ? THUMB_TOO_NEW : rc)) std::abort();
    return 0;
}
