// The main loop. One pass, in order:
//    1-7  air, world background, frame step, persistent copy, glow (render/world_pass)
//      8  the signs
//      9  the toolbar rows and the menu strip blanked
//     10  the toolbar
//     11  the version check, polled every 16th pass
//     12  q / Escape: quit confirmation
//     13  the other keys and the wheel
//     14  the mouse read; the element menu
//     15  the cursor mapped through the zoom window; the cursor info line
//     16  completing an update installed by the last run (once)
//     17  the update button: confirm, download, install and restart
//     18  the tooltip under the cursor
//     19  the mouse action
//     20  the placed area or selection, the brush outline, the zoom window; then the
//         tooltip, display-mode name, help text, update button and the HUD lines
//     21  present
#include "app/main_loop.h"

#include <cstring>

#include "app/element_menu.h"
#include "app/hud.h"
#include "app/key_commands.h"
#include "app/mouse_actions.h"
#include "app/overlays.h"
#include "app/signs.h"
#include "app/toolbar.h"
#include "app/tooltips.h"
#include "app/ui_state.h"
#include "app/zoom.h"
#include "gfx/draw.h"
#include "online/update_steps.h"
#include "platform/video.h"
#include "render/world_pass.h"

uint32_t framebuffer[SCREEN_W * SCREEN_H];

namespace {

constexpr int TOOLBAR_TOP = SIM_H;              // first toolbar row, 384
constexpr int TOOLBAR_ROWS = SCREEN_H - SIM_H;  // 40

// The toolbar rows go black, and the menu strip right of the world (columns 612..625 of
// rows 1..383) is blanked.
void clear_interface_areas(uint32_t* fb) {
    std::memset(fb + TOOLBAR_TOP * SCREEN_W, 0, sizeof(uint32_t) * TOOLBAR_ROWS * SCREEN_W);
    clear_rect(fb, 611, 0, 15, 384);
}

// The mouse of this pass (window pixels); the last pass's buttons are kept.
void read_mouse() {
    ui.buttons_before = ui.buttons_now;
    ui.buttons_now = mouse_state(&ui.window_x, &ui.window_y);
}

}  // namespace

bool main_loop_pass() {
    if (event_pump()) return false;
    world_pass(framebuffer);
    draw_signs(framebuffer);
    clear_interface_areas(framebuffer);
    draw_toolbar(framebuffer);
    update_check_poll();
    if (quit_confirmed(framebuffer)) return false;
    key_commands(framebuffer);
    read_mouse();
    element_menu_step(framebuffer);
    map_cursor_through_zoom();
    update_cursor_info(ui.cursor_x, ui.cursor_y);
    update_completion(framebuffer);
    if (update_offer(framebuffer)) return false;  // the new program runs: this one ends
    choose_tooltip(ui.cursor_x, ui.cursor_y);
    mouse_action(framebuffer);
    draw_mouse_overlays(framebuffer);
    draw_hud_overlays(framebuffer, ticks_ms);
    present(0, 0, SCREEN_W, SCREEN_H, framebuffer, SCREEN_W);
    return true;
}

void main_loop() {
    while (main_loop_pass()) {
    }
}
