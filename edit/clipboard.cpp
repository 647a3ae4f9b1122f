// The clipboard: copy and cut store an area's save bytes, paste places a copy of them.
#include "edit/clipboard.h"

#include <utility>

#include "edit/placing.h"
#include "edit/selection.h"
#include "store/save.h"

int clip_present = 0;
std::vector<uint8_t> clip_data;

int clipboard_copy(int x, int y, int w, int h) {
    std::vector<uint8_t> bytes = save_encode(x, y, w, h);
    if (bytes.empty()) return 0;
    clip_data = std::move(bytes);
    clip_present = 1;
    return 1;
}

int clipboard_cut(int x, int y, int w, int h) {
    // What could not be copied is not cleared: a cut never loses the area.
    if (!clipboard_copy(x, y, w, h)) return 0;
    clear_area(x, y, w, h);
    return 1;
}

int clipboard_paste() {
    if (!clip_present) return 0;
    return placing_start(clip_data);
}

void clipboard_reset() {
    std::vector<uint8_t>().swap(clip_data);
    clip_present = 0;
}
