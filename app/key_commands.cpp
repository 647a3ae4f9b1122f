// Keyboard commands and the wheel.
//   q, Escape   quit confirmation            1..7   display mode 0..6
//   c           next display mode            Space  pause
//   h           HUD on / off                 p      frame dump of the world area
//   Ctrl+Z      undo                         + ] - [ and the wheel: brush or zoom size
// The arrow keys steer the stick figure (the event pump keeps them); z held is the zoom
// (app/zoom.cpp). Ctrl+C, Ctrl+X, Ctrl+V, s, l and k select, paste and load stamps
// (app/area_commands.cpp). The keys l, k and s and c without Ctrl cut the help text
// short as the mouse actions do.
#include "app/key_commands.h"

#include <algorithm>

#include "app/area_commands.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "app/ui_state.h"
#include "app/world_commands.h"
#include "app/zoom.h"
#include "gfx/cp1251.h"
#include "platform/video.h"
#include "render/display_mode.h"
#include "sim/world.h"
#include "store/frame_dump.h"

namespace {

bool ctrl_held() { return (key_mods & KEY_MOD_CTRL) != 0; }

void wheel() {
    if (wheel_steps == 0) return;
    if (zoom_key_held)
        change_zoom_size(wheel_steps);
    else
        ui.brush_radius = std::clamp(ui.brush_radius + wheel_steps, 0, BRUSH_RADIUS_MAX);
    wheel_steps = 0;
}

}  // namespace

int quit_confirmed(uint32_t* buf) {
    if (last_key != 'q' && last_key != KEY_ESCAPE) return 0;
    return confirm_dialog(buf, "Выход"_cp1251, "Вы точно хотите выйти?"_cp1251, "Выйти"_cp1251);
}

void key_commands(uint32_t* buf) {
    const int key = last_key;
    if (key >= '1' && key <= '7') {
        set_display_mode(key - '1');
    } else if (key == 'c' && !ctrl_held()) {
        set_display_mode((display_mode + 1) % DISPLAY_MODE_COUNT);
        cut_help_timer();
    } else if (area_key_commands(buf)) {
        if (key == 'l' || key == 'k' || key == 's') cut_help_timer();
    } else if (key == KEY_SPACE) {
        paused = !paused;
    } else if (key == 'h') {
        show_hud = !show_hud;
    } else if (key == 'p') {
        dump_ppm(buf, SIM_W, SIM_H, SCREEN_W);
    } else if (key == 'z' && ctrl_held()) {
        undo_world();
    }
    wheel();
}
