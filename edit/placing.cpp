// Placing a stored area: the snapped position that follows the cursor, the paste on a
// left release, the drop on a right release, and the translucent picture.
#include "edit/placing.h"

#include <utility>

#include "edit/area_draw.h"
#include "gfx/input.h"
#include "sim/world.h"
#include "store/save.h"

int placing = 0;
std::vector<uint8_t> load_bytes;
std::vector<uint32_t> load_preview;
int load_w = 0, load_h = 0;
int place_x = 0, place_y = 0;

namespace {

constexpr int PLACING_ALPHA = 128;

}  // namespace

int placing_start(std::vector<uint8_t> bytes) {
    placing_drop();
    SavePreview picture = save_preview(bytes.data(), bytes.size());
    if (picture.width <= 0 || picture.height <= 0) return 0;
    load_bytes = std::move(bytes);
    load_preview = std::move(picture.pixels);
    load_w = picture.width;
    load_h = picture.height;
    placing = 1;
    return 1;
}

void placing_drop() {
    // Swapping with empty vectors gives the memory back, not just the contents.
    std::vector<uint8_t>().swap(load_bytes);
    std::vector<uint32_t>().swap(load_preview);
    load_w = load_h = 0;
    placing = 0;
}

void placing_position(int mx, int my) {
    // Integer division truncates toward zero, so a cursor near the left or top edge
    // snaps to 0 rather than a cell further out.
    int px = CELL_SIZE * ((mx - load_w / 2 + 2) / CELL_SIZE);
    int py = CELL_SIZE * ((my - load_h / 2 + 2) / CELL_SIZE);
    if (px + load_w > SIM_W) px = SIM_W - load_w;
    if (py + load_h > SIM_H) py = SIM_H - load_h;
    if (px < 0) px = 0;
    if (py < 0) py = 0;
    place_x = px;
    place_y = py;
}

void placing_step(int mx, int my, int buttons_now, int buttons_before) {
    if (!placing) return;
    placing_position(mx, my);
    if (buttons_now != 0) return;
    if (buttons_before == MOUSE_LEFT) {
        // A damaged area pastes what it can; the result is not shown.
        save_decode(load_bytes.data(), load_bytes.size(), 0, place_x, place_y);
        placing_drop();
    } else if (buttons_before == MOUSE_RIGHT) {
        placing_drop();
    }
}

void draw_placing_overlay(uint32_t* buf) {
    if (!placing) return;
    draw_image_blended(buf, load_preview.data(), place_x, place_y, load_w, load_h, PLACING_ALPHA);
    draw_dashed_frame(buf, place_x, place_y, load_w, load_h);
}
