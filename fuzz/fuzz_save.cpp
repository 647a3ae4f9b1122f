// Fuzzes save_decode and save_preview. Input: a mode byte, two paste-offset bytes,
// then either a whole save (mode bit 0 clear) or a 12-byte header and a plain body
// that is compressed here (bit 0 set; bit 1 keeps the header's own announced length
// instead of the real one). Mode bit 2 pastes over the world the previous input left
// instead of replacing it. A small save that loads must also survive a round trip
// through save_encode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "sim/world.h"
#include "store/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int mode = data[0];
    const int x = static_cast<int8_t>(data[1]) * 5, y = static_cast<int8_t>(data[2]) * 3;
    data += 3;
    size -= 3;
    std::vector<uint8_t> save;
    if (mode & 1) {
        if (size < SAVE_HEADER_SIZE) return 0;
        uint32_t announced = static_cast<uint32_t>(size - SAVE_HEADER_SIZE);
        if (mode & 2)
            announced = data[8] | data[9] << 8 | data[10] << 16 | static_cast<uint32_t>(data[11]) << 24;
        save = wrap_body(data, data + SAVE_HEADER_SIZE, size - SAVE_HEADER_SIZE, SAVE_HEADER_SIZE, announced);
    } else {
        save.assign(data, data + size);
    }

    SavePreview preview = save_preview(save.data(), save.size());
    if (!preview.pixels.empty() &&
        preview.pixels.size() != static_cast<std::size_t>(preview.width) * preview.height)
        std::abort();

    if (mode & 4) {
        int pasted = save_decode(save.data(), save.size(), 0, x, y);
        if (pasted < 0 || pasted > 3) std::abort();
    } else {
        // A replacing load clears everything it reads except these.
        compat_mode = 0;
        stickman_present = 0;
        int loaded = save_decode(save.data(), save.size(), 1, 0, 0);
        if (loaded < 0 || loaded > 3) std::abort();
        if (loaded == SAVE_OK && save[6] && save[7] && save[6] * save[7] <= 64) {
            std::vector<uint8_t> again = save_encode(0, 0, save[6] * 4, save[7] * 4);
            if (again.empty() || save_decode(again.data(), again.size(), 1, 0, 0) != SAVE_OK) std::abort();
        }
    }
    for (const SignRecord& s : sign_table)
        if (s.text[0] && (!in_world(s.x, s.y) || s.text[sizeof s.text - 1] != 0)) std::abort();
    return 0;
}
