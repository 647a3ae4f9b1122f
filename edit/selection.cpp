// Area selection: the waiting and dragging steps, the action on release (copy, cut or
// stamp), the selection's frame, and clearing an area.
#include "edit/selection.h"

#include <algorithm>

#include "edit/area_draw.h"
#include "edit/brush.h"
#include "edit/clipboard.h"
#include "edit/placing.h"
#include "gfx/input.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "store/stamps.h"

int selection_state = SELECTION_NONE;
int selection_purpose = SELECT_STAMP;
CellRect selection_rect;

namespace {

// The rectangle in pixels is always whole cells inside the world.
void act_on_selection() {
    const int x = CELL_SIZE * selection_rect.x0, y = CELL_SIZE * selection_rect.y0;
    const int w = CELL_SIZE * selection_rect.w, h = CELL_SIZE * selection_rect.h;
    switch (selection_purpose) {
        case SELECT_COPY:
            clipboard_copy(x, y, w, h);
            break;
        case SELECT_CUT:
            clipboard_cut(x, y, w, h);
            break;
        default:
            stamp_store(x, y, w, h);
            break;
    }
}

// The rectangle stays as it was (only the next selection moves it).
void end_selection() {
    selection_state = SELECTION_NONE;
    selection_purpose = SELECT_STAMP;
}

void wait_for_press(int mx, int my, int buttons_now) {
    selection_rect.x0 = std::clamp(mx / CELL_SIZE, 0, CELLS_X - 1);
    selection_rect.y0 = std::clamp(my / CELL_SIZE, 0, CELLS_Y - 1);
    selection_rect.w = selection_rect.h = 1;
    if (buttons_now == MOUSE_LEFT) {
        selection_state = SELECTION_DRAGGING;
    } else if (buttons_now == MOUSE_RIGHT) {
        end_selection();
    }
}

// Dragging left of or above the start gives one cell; the far edge stops at the world's.
void drag(int mx, int my, int buttons_now) {
    CellRect& r = selection_rect;
    r.w = std::clamp((mx + 2) / CELL_SIZE - r.x0, 1, CELLS_X - r.x0);
    r.h = std::clamp((my + 2) / CELL_SIZE - r.y0, 1, CELLS_Y - r.y0);
    if (buttons_now != 0) return;
    act_on_selection();
    end_selection();
}

}  // namespace

void selection_start(int purpose) {
    if (placing) return;
    selection_state = SELECTION_WAITING;
    selection_purpose = purpose;
}

void selection_start_keep_purpose() {
    if (placing) return;
    selection_state = SELECTION_WAITING;
}

void selection_step(int mx, int my, int buttons_now) {
    if (selection_state == SELECTION_WAITING)
        wait_for_press(mx, my, buttons_now);
    else if (selection_state == SELECTION_DRAGGING)
        drag(mx, my, buttons_now);
}

void draw_selection_overlay(uint32_t* buf) {
    if (selection_state == SELECTION_NONE) return;
    const CellRect& r = selection_rect;
    draw_dashed_frame(buf, CELL_SIZE * r.x0, CELL_SIZE * r.y0, CELL_SIZE * r.w, CELL_SIZE * r.h);
}

void clear_area(int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, SIM_W), y1 = std::min(y + h, SIM_H);
    if (x0 >= x1 || y0 >= y1) return;
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            wall_map[py / CELL_SIZE][px / CELL_SIZE] = 0;
            erase_pixel(px, py);
        }
    }
    // The map names at most one particle per pixel, and none under a wall that the frame
    // step has marked blocked; the particles it does not name go too, so that nothing a
    // cut copied stays behind.
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& p = particles[i];
        if (p.type == 0) continue;
        const int px = to_pixel(p.x), py = to_pixel(p.y);
        if (px >= x0 && px < x1 && py >= y0 && py < y1) remove_particle(i);
    }
}

void selection_reset() {
    selection_state = SELECTION_NONE;
    selection_purpose = SELECT_STAMP;
    selection_rect = CellRect{};
}
