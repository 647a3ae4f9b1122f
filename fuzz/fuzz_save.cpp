// Fuzzes save_decode and save_preview. Input: the save targets' mode byte, offsets and
// save (fuzz_input.h). Mode bit 2 pastes over the world the previous input left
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
    SaveInput in = read_save_input(data, size);
    if (in.save.empty()) return 0;
    const std::vector<uint8_t>& save = in.save;
    const int mode = in.mode, x = in.x, y = in.y;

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
