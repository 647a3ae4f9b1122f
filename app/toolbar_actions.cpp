// The toolbar's click actions, one row per button, by column range (inclusive).
#include "app/toolbar_actions.h"

#include "app/prefs.h"
#include "app/world_commands.h"
#include "platform/video.h"
#include "render/display_mode.h"
#include "sim/world.h"

namespace {

struct ToolbarButton {
    int x_min, x_max;
    bool fresh_press_only;
    void (*action)(uint32_t* buf, int buttons);
};

void toggle_compat_mode(uint32_t*, int) { compat_mode = !compat_mode; }
void clear_world_button(uint32_t*, int) { clear_world(); }
void toggle_pause(uint32_t*, int) { paused = !paused; }

// The left button steps to the next display mode, the right one back; the mode chosen
// here is kept in the preferences (the number keys do not write them).
void step_display_mode(uint32_t*, int buttons) {
    if (buttons & MOUSE_LEFT)
        set_display_mode((display_mode + 1) % DISPLAY_MODE_COUNT);
    else if (buttons & MOUSE_RIGHT)
        set_display_mode((display_mode + DISPLAY_MODE_COUNT - 1) % DISPLAY_MODE_COUNT);
    else
        return;
    write_prefs(0);
}

constexpr ToolbarButton toolbar_buttons[] = {
    {467, 481, true, toggle_compat_mode},  // compatibility mode (no heat simulation)
    {483, 499, true, clear_world_button},  // clear the world
    {592, 607, true, step_display_mode},   // display mode
    {610, 625, true, toggle_pause},        // pause
};

}  // namespace

void toolbar_click(uint32_t* buf, int x, int buttons, bool fresh_press) {
    for (const ToolbarButton& b : toolbar_buttons) {
        if (x < b.x_min || x > b.x_max) continue;
        if (b.fresh_press_only && !fresh_press) continue;
        b.action(buf, buttons);
    }
}
