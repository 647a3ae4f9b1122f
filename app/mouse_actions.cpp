// The mouse action: the mode order, the strokes in the world, and their endings.
//   plain drag        freehand stroke (the undo snapshot is taken at its start)
//   Shift-drag        line, drawn on release; from a fan wall with the fan tool it aims
//                     the connected fans instead, every pass of the drag
//   Ctrl-drag         filled box, drawn on release
//   Ctrl+Shift-click  flood fill
//   middle click      pick the element under the cursor for the left button (also
//   or Alt+click      Alt with the left button, as the help text tells)
#include "app/mouse_actions.h"

#include "app/area_commands.h"
#include "app/sign_editor.h"
#include "app/toolbar_actions.h"
#include "app/ui_state.h"
#include "app/zoom.h"
#include "edit/brush.h"
#include "platform/video.h"
#include "sim/elements.h"
#include "sim/world.h"

void (*sign_editor_hook)(uint32_t* buf, int x, int y) = sign_editor;

namespace {

constexpr float FAN_AIM_SCALE = 0.005f;  // fan push per pixel of drag
constexpr int MENU_BAND_BOTTOM = 404;    // rows 384..403 hold the element menu

bool new_press() { return ui.buttons_now != 0 && ui.buttons_before == 0; }

bool on_fan(int x, int y) { return in_world(x, y) && wall_map[y / CELL_SIZE][x / CELL_SIZE] == WALL_FAN; }

// The tool of a button mask: the left button's, else the other buttons'.
int tool_of(int buttons) { return (buttons & MOUSE_LEFT) ? ui.sl : ui.sr; }

// Neither the streamline marker nor the air and heat tools fill.
bool fills(int c) { return c != TOOL_STREAM && !(c >= TOOL_AIR && c <= TOOL_VAC); }

// Every fan cell connected to the one under (x0, y0) blows along the drag to (x, y):
// the fill marks them, then each mark gets the push and becomes a fan again.
void aim_fans(int x0, int y0, int x, int y) {
    const float aim_x = static_cast<float>(x - x0) * FAN_AIM_SCALE;
    const float aim_y = static_cast<float>(y - y0) * FAN_AIM_SCALE;
    flood_fill_particles(x0, y0, TOOL_FILL_MARK, -1, WALL_FAN);
    for (int cy = 0; cy < CELLS_Y; ++cy) {
        for (int cx = 0; cx < CELLS_X; ++cx) {
            if (wall_map[cy][cx] != WALL_FILL_MARK) continue;
            fan_vx[cy][cx] = aim_x;
            fan_vy[cy][cx] = aim_y;
            wall_map[cy][cx] = WALL_FAN;
        }
    }
}

void continue_stroke(uint32_t* buf, int c, int x, int y) {
    const int x0 = ui.stroke_x, y0 = ui.stroke_y;
    switch (ui.stroke_mode) {
        case STROKE_LINE:
            preview_line(x0, y0, x, y, buf);
            if (c == TOOL_FAN && on_fan(x0, y0)) aim_fans(x0, y0, x, y);
            break;
        case STROKE_BOX:
            preview_line(x0, y0, x, y0, buf);
            preview_line(x, y0, x, y, buf);
            preview_line(x, y, x0, y, buf);
            preview_line(x0, y, x0, y0, buf);
            break;
        default:
            paint_line(x0, y0, x, y, ui.brush_radius, c);
            ui.stroke_x = x;
            ui.stroke_y = y;
            break;
    }
}

void begin_stroke(int mode, int x, int y) {
    ui.stroke_x = x;
    ui.stroke_y = y;
    ui.stroke_button = ui.buttons_now;
    ui.stroke_mode = mode;
}

void press_in_world(uint32_t* buf, int x, int y) {
    const int c = tool_of(ui.buttons_now);
    ui.current_tool = c;
    if (c == TOOL_SIGN) {
        if (new_press() && in_world(x, y) && sign_editor_hook) sign_editor_hook(buf, x, y);
        return;
    }
    if (ui.stroke_button != 0) {
        continue_stroke(buf, c, x, y);
        return;
    }
    // A press on the menu strip right of the world (its section buttons) starts no
    // stroke: it would take the undo snapshot and paint the world's edge column.
    if (x >= SIM_W) return;
    const bool shift = (key_mods & KEY_MOD_SHIFT) != 0;
    const bool ctrl = (key_mods & KEY_MOD_CTRL) != 0;
    if (shift && !ctrl) {
        begin_stroke(STROKE_LINE, x, y);
    } else if (ctrl && !shift) {
        begin_stroke(STROKE_BOX, x, y);
    } else if (ctrl && shift) {
        if (fills(c)) flood_fill_particles(x, y, c, -1, -1);
        ui.stroke_x = x;
        ui.stroke_y = y;
    } else if (ui.buttons_now == MOUSE_MIDDLE || (ui.buttons_now == MOUSE_LEFT && (key_mods & KEY_MOD_ALT))) {
        if (in_world(x, y) && pmap_is_particle(particle_map[y][x])) ui.sl = pmap_type(particle_map[y][x]);
    } else {
        undo_take();
        paint_brush(x, y, ui.brush_radius, c);
        begin_stroke(STROKE_FREEHAND, x, y);
    }
}

void buttons_down(uint32_t* buf) {
    cut_help_timer();
    const int x = ui.cursor_x / screen_scale;
    const int y = ui.cursor_y / screen_scale;
    if (y < SIM_H) {
        press_in_world(buf, x, y);
    } else if (y >= MENU_BAND_BOTTOM) {
        if (ui.stroke_button == 0) toolbar_click(buf, x, ui.buttons_now, new_press());
        ui.stroke_button = 0;
    }
}

// All buttons up: a line or box in progress is drawn now, with the tool of the button
// that began it (a line from a fan wall with the fan tool was the fan's aim, already
// applied).
void buttons_up() {
    if (ui.stroke_button != 0 && ui.stroke_mode != STROKE_FREEHAND) {
        const int c = tool_of(ui.stroke_button);
        ui.current_tool = c;
        const int x = ui.cursor_x / screen_scale;
        const int y = ui.cursor_y / screen_scale;
        const int x0 = ui.stroke_x, y0 = ui.stroke_y;
        if (ui.stroke_mode == STROKE_LINE) {
            if (!(c == TOOL_FAN && on_fan(x0, y0))) paint_line(x0, y0, x, y, ui.brush_radius, c);
        } else {
            paint_box(x0, y0, x, y, c);
        }
    }
    ui.stroke_button = 0;
}

}  // namespace

void mouse_action(uint32_t* buf) {
    zoom_transitions();
    // Stamp placing and area selection have the mouse to themselves while active.
    if (area_mouse_action(ui.cursor_x / screen_scale, ui.cursor_y / screen_scale, ui.buttons_now,
                          ui.buttons_before))
        return;
    if (choose_zoom()) return;
    if (ui.buttons_now != 0)
        buttons_down(buf);
    else
        buttons_up();
}
