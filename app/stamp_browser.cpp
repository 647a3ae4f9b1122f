// The stamp browser's loop: each pass draws the page's cells (preview, frame, name,
// delete mark), the page line and its arrows, then reacts to the mouse, the wheel and
// the keys. A left press on a delete mark asks before the stamp leaves the library.
#include "app/stamp_browser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/dialogs.h"
#include "edit/area_draw.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/world.h"
#include "store/stamps.h"

namespace {

constexpr int PAGE_STEP = 16;  // first stamp of page p: p * PAGE_STEP
constexpr int COLUMNS = 5;
constexpr int ROWS = 4;
constexpr int CELL_W = 122, CELL_H = 94;   // cell pitch
constexpr int CELL_X = 10, CELL_Y = 18;    // corner of the first cell's preview box
constexpr int BOX_W = 102, BOX_H = 64;     // the preview box
constexpr int MARK_DX = 98, MARK_DY = -6;  // delete mark, from the cell's corner
constexpr int MARK_SIZE = 10;
constexpr int GLYPH_DELETE_DISC = 0x86;
constexpr int GLYPH_DELETE_CROSS = 0x85;
constexpr int GLYPH_NEXT_PAGE = 0x95;
constexpr int GLYPH_PREVIOUS_PAGE = 0x96;
constexpr int PAGE_LINE_Y = 410;

// What the cursor is over: a stamp to choose or a stamp's delete mark (-1: none).
struct Hover {
    int chosen = -1;
    int doomed = -1;
};

int read_mouse(int& mx, int& my) {
    const int buttons = mouse_state(&mx, &my);
    mx /= screen_scale;
    my /= screen_scale;
    return buttons;
}

// Pumps until no button is held; true when a window-close request came meanwhile.
bool wait_for_release() {
    int mx = 0, my = 0;
    while (read_mouse(mx, my))
        if (event_pump()) return true;
    return false;
}

int page_count() { return (stamps_used + PAGE_STEP - 1) / PAGE_STEP; }

bool shown(int index) {
    return index >= 0 && index < STAMP_MAX && stamp_list[index].name[0] && stamp_list[index].thumb_w > 0;
}

// The world area and the toolbar below it go black; the menu strip stays.
void clear_page(uint32_t* buf) {
    for (int y = 0; y < SCREEN_H; ++y) std::memset(buf + y * SCREEN_W, 0, sizeof(uint32_t) * SIM_W);
}

void draw_cell(uint32_t* buf, int index, int x, int y, int mx, int my, Hover& hover) {
    const StampEntry& e = stamp_list[index];
    const int tx = x + BOX_W / 2 - e.thumb_w / 2, ty = y + BOX_H / 2 - e.thumb_h / 2;
    draw_image_blended(buf, e.thumb, tx, ty, e.thumb_w, e.thumb_h, 255);
    draw_dashed_frame(buf, tx, ty, e.thumb_w, e.thumb_h);

    const int mark_x = x + MARK_DX, mark_y = y + MARK_DY;
    if (mx >= mark_x && mx < mark_x + MARK_SIZE && my >= mark_y && my < mark_y + MARK_SIZE) {
        hover.doomed = index;
        draw_rect(buf, x - 2, y - 2, BOX_W + 3, BOX_H + 3, 128, 128, 128, 255);
        draw_char(buf, mark_x, mark_y, GLYPH_DELETE_DISC, 255, 48, 32, 255);
    } else {
        const bool over = mx >= x && mx < x + BOX_W && my >= y && my < y + BOX_H;
        if (over) hover.chosen = index;
        draw_rect(buf, x - 2, y - 2, BOX_W + 3, BOX_H + 3, 128, 128, over ? 210 : 128, 255);
        draw_char(buf, mark_x, mark_y, GLYPH_DELETE_DISC, 150, 48, 32, 255);
    }
    draw_text(buf, x + BOX_W / 2 - text_width(e.name) / 2, y + 71, e.name, 192, 192, 192, 255);
    draw_char(buf, mark_x, mark_y, GLYPH_DELETE_CROSS, 255, 255, 255, 255);
}

Hover draw_cells(uint32_t* buf, int page, int mx, int my) {
    Hover hover;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            const int index = page * PAGE_STEP + row * COLUMNS + col;
            if (shown(index))
                draw_cell(buf, index, col * CELL_W + CELL_X, row * CELL_H + CELL_Y, mx, my, hover);
        }
    }
    return hover;
}

void draw_page_line(uint32_t* buf, int page, int count) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d of %d", "Страница"_cp1251, page + 1, count);
    draw_text(buf, 306 - text_width(line) / 2, PAGE_LINE_Y, line, 255, 255, 255, 255);
    if (page > 0) {
        draw_char(buf, 4, PAGE_LINE_Y, GLYPH_PREVIOUS_PAGE, 255, 255, 255, 255);
        draw_rect(buf, 1, 406, 16, 16, 255, 255, 255, 255);
    }
    if (page < count - 1) {
        draw_char(buf, 597, PAGE_LINE_Y, GLYPH_NEXT_PAGE, 255, 255, 255, 255);
        draw_rect(buf, 594, 406, 16, 16, 255, 255, 255, 255);
    }
}

// Asks, and drops the stamp from the library when confirmed.
void offer_deletion(uint32_t* buf, int index) {
    char name[STAMP_NAME_LENGTH + 1];
    std::memcpy(name, stamp_list[index].name, sizeof name);
    if (confirm_dialog(buf, "Точно удалить?"_cp1251, name, "Удалить"_cp1251)) stamp_delete(index);
}

}  // namespace

int stamp_browser(uint32_t* buf) {
    if (wait_for_release()) return -1;
    int page = 0;
    int before = 0;
    int result = -1;
    for (;;) {
        if (event_pump()) break;  // the window was closed: only the browser ends
        int mx = 0, my = 0;
        int now = read_mouse(mx, my);
        const int count = page_count();
        clear_page(buf);
        const Hover hover = draw_cells(buf, page, mx, my);
        draw_page_line(buf, page, count);
        if (now == MOUSE_LEFT && hover.doomed >= 0) {
            offer_deletion(buf, hover.doomed);
            // The dialog returns once the buttons are up, and the key that ended it was
            // its own: neither reaches the browser.
            now = 0;
            last_key = 0;
            // A deletion can take the last page away.
            page = std::max(0, std::min(page, page_count() - 1));
        }
        present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);

        if (hover.chosen >= 0 && now == MOUSE_LEFT) {
            result = hover.chosen;
            break;
        }
        if (hover.chosen >= 0 && now == MOUSE_RIGHT) break;

        const bool click = now != 0 && before == 0;
        const bool in_arrow_row = my > 405 && my < 422;
        if ((click && in_arrow_row && mx > 0 && mx < 18) || wheel_steps > 0) {
            if (page > 0) --page;
            wheel_steps = 0;
        }
        if ((click && in_arrow_row && mx > 593 && mx < 612) || wheel_steps < 0) {
            if (page < page_count() - 1) ++page;
            wheel_steps = 0;
        }
        if (last_key == KEY_RETURN || last_key == KEY_KP_ENTER) {
            result = hover.chosen;
            break;
        }
        if (last_key == KEY_ESCAPE) break;
        before = now;
    }
    wait_for_release();
    return result;
}
