// The zoom window: cursor mapping, its states, choosing the square, and drawing it.
#include "app/zoom.h"

#include <algorithm>

#include "app/ui_state.h"
#include "edit/brush.h"
#include "gfx/draw.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

constexpr int WINDOW_LEFT_OF_SOURCE = 305;  // a square right of this shows its window at x 0

// Rounding in the factor can leave this below 256: size 30 gives factor 8 and a span of 240.
int window_span() { return ui.zoom_size * ui.zoom_factor; }

}  // namespace

void map_cursor_through_zoom() {
    int mx = ui.window_x, my = ui.window_y;
    if (ui.zoom_state != ZOOM_OFF) {
        const int s = screen_scale;
        const int left = ui.zoom_win_x * s, top = ui.zoom_win_y * s, span = window_span() * s;
        if (mx >= left && mx < left + span && my >= top && my < top + span) {
            // Scale, then factor, are divided out: at scale 2, factor 16, window x 0 and source x
            // 320, mx 100 gives 50, then 3, then world column 323, stored as window point 646.
            mx = ((mx / s - ui.zoom_win_x) / ui.zoom_factor + ui.zoom_src_x) * s;
            my = ((my / s - ui.zoom_win_y) / ui.zoom_factor + ui.zoom_src_y) * s;
        }
    }
    ui.cursor_x = mx;
    ui.cursor_y = my;
}

void zoom_transitions() {
    if (!zoom_key_held && ui.zoom_state == ZOOM_CHOOSING) ui.zoom_state = ZOOM_OFF;
    if (last_key == zoom_key && !(key_mods & KEY_MOD_CTRL) && ui.zoom_state == ZOOM_FIXED)
        ui.zoom_state = ZOOM_CHOOSING;
}

int choose_zoom() {
    if (!zoom_key_held || ui.zoom_state == ZOOM_FIXED) return 0;
    const int size = ui.zoom_size;
    // The clamp keeps the whole square inside the world: with size 16, a cursor at world column 3
    // gives -5, which becomes 0.
    ui.zoom_src_x = std::clamp(ui.cursor_x / screen_scale - size / 2, 0, SIM_W - size);
    ui.zoom_src_y = std::clamp(ui.cursor_y / screen_scale - size / 2, 0, SIM_H - size);
    // At x 0 the window, at most 256 wide, ends left of any square that selects this side, so it
    // does not cover its own source.
    ui.zoom_win_x = ui.zoom_src_x > WINDOW_LEFT_OF_SOURCE ? 0 : SIM_W - window_span();
    ui.zoom_win_y = 0;
    ui.zoom_state = ZOOM_CHOOSING;
    // A release overrides the choosing state just set; later calls then return 0 at the top until
    // zoom_transitions reopens the choice.
    if (ui.buttons_now == 0 && ui.buttons_before != 0) ui.zoom_state = ZOOM_FIXED;
    return 1;
}

void change_zoom_size(int steps) {
    ui.zoom_size = std::clamp(ui.zoom_size + steps, ZOOM_SIZE_MIN, ZOOM_SIZE_MAX);
    // Needs the new size. The source corner stays put until choose_zoom next places it.
    ui.zoom_factor = ZOOM_WINDOW_SPAN / ui.zoom_size;
}

void draw_zoom_window(uint32_t* buf) {
    const int span = window_span();
    const int wx = ui.zoom_win_x, wy = ui.zoom_win_y;
    const int sx = ui.zoom_src_x, sy = ui.zoom_src_y, size = ui.zoom_size, f = ui.zoom_factor;
    draw_rect(buf, wx - 2, wy - 2, span + 2, span + 2, 192, 192, 192, 255);
    draw_rect(buf, wx - 1, wy - 1, span, span, 0, 0, 0, 255);
    clear_rect(buf, wx, wy, span, span);

    // Each source pixel fills an (f - 1) x (f - 1) block; the pixel left over on the
    // right and below each block stays black, a grid between the magnified pixels.
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            if (!in_world(sx + j, sy + i)) continue;
            // Read back from the framebuffer, so the window magnifies whatever was drawn there
            // before this call.
            const uint32_t pixel = buf[(sy + i) * SCREEN_W + sx + j];
            for (int by = 0; by < f - 1; ++by) {
                const int y = wy + i * f + by;
                for (int bx = 0; bx < f - 1; ++bx) {
                    const int x = wx + j * f + bx;
                    if (x >= 0 && y >= 0 && x < SCREEN_W && y < SCREEN_H) buf[y * SCREEN_W + x] = pixel;
                }
            }
        }
    }

    // The square's outline, one pixel outside it.
    for (int i = -1; i <= size; ++i) {
        preview_pixel(sx + i, sy - 1, buf);
        preview_pixel(sx + i, sy + size, buf);
    }
    // The rows above already include the corners, so the sides run from 0 to size - 1.
    for (int i = 0; i < size; ++i) {
        preview_pixel(sx - 1, sy + i, buf);
        preview_pixel(sx + size, sy + i, buf);
    }
}
