// The toolbar's click actions, one row per button, by column range (inclusive).
#include "app/toolbar_actions.h"

#include <cstring>

#include "app/prefs.h"
#include "app/ui_state.h"
#include "app/world_commands.h"
#include "online/browser.h"
#include "online/login.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "online/upload.h"
#include "platform/video.h"
#include "render/display_mode.h"
#include "sim/world.h"
#include "store/save.h"

namespace {

struct ToolbarButton {
    int x_min, x_max;
    bool fresh_press_only;
    bool (*enabled)();  // nullptr: always
    void (*action)(uint32_t* buf, int x, int buttons);
};

bool on_open_save() { return logged_in && save_open; }
bool can_vote() { return logged_in && save_open && save_vote == 0 && !save_own; }
bool can_reload() { return save_open && !last_save_data.empty(); }
bool is_logged_in() { return logged_in; }

// The browser leaves the world as the opened save left it; the trails and glow of the
// world shown before are dropped.
void browse(uint32_t* buf, int, int) {
    browse_ui(buf);
    std::memset(persist_buffer, 0, sizeof persist_buffer);
    std::memset(glow_r, 0, sizeof glow_r);
    std::memset(glow_g, 0, sizeof glow_g);
    std::memset(glow_b, 0, sizeof glow_b);
}

void reload(uint32_t*, int, int) { save_decode(last_save_data.data(), last_save_data.size(), 1, 0, 0); }

// Left of the dotted line the own open save is saved again at once; elsewhere the
// save dialog asks first. The press that started it must not paint or click again.
void save_online(uint32_t* buf, int x, int) {
    if (save_open && save_own && x <= 51)
        upload_save(buf);
    else if (save_ui(buf) != SAVE_UI_CANCELLED)
        upload_save(buf);
    wait_for_release();
    ui.buttons_now = 0;
    ui.buttons_before = 0;
}

void vote_up(uint32_t* buf, int, int) {
    if (vote_save(buf, save_id, "+")) save_vote = 1;
}
void vote_down(uint32_t* buf, int, int) {
    if (vote_save(buf, save_id, "-")) save_vote = -1;
}
void edit_tags(uint32_t* buf, int, int) { tags_ui(buf); }

void toggle_compat_mode(uint32_t*, int, int) { compat_mode = !compat_mode; }
void clear_world_button(uint32_t*, int, int) { clear_world(); }
void toggle_pause(uint32_t*, int, int) { paused = !paused; }

// A successful login is kept in the preferences (and its hash in the keyring).
void log_in(uint32_t* buf, int, int) {
    login_dialog(buf);
    if (logged_in) write_prefs(0);
}

// The left button steps to the next display mode, the right one back; the mode chosen
// here is kept in the preferences (the number keys do not write them).
void step_display_mode(uint32_t*, int, int buttons) {
    if (buttons & MOUSE_LEFT)
        set_display_mode((display_mode + 1) % DISPLAY_MODE_COUNT);
    else if (buttons & MOUSE_RIGHT)
        set_display_mode((display_mode + DISPLAY_MODE_COUNT - 1) % DISPLAY_MODE_COUNT);
    else
        return;
    write_prefs(0);
}

constexpr ToolbarButton toolbar_buttons[] = {
    {1, 17, false, nullptr, browse},                // the save browser
    {19, 35, false, can_reload, reload},            // the open save read back in
    {37, 187, false, is_logged_in, save_online},    // save online
    {189, 202, false, can_vote, vote_up},           // vote the open save up
    {204, 217, false, can_vote, vote_down},         // ... or down
    {219, 465, false, on_open_save, edit_tags},     // the open save's tags
    {467, 481, true, nullptr, toggle_compat_mode},  // compatibility mode (no heat simulation)
    {483, 499, true, nullptr, clear_world_button},  // clear the world
    {501, 592, false, nullptr, log_in},             // log in
    {592, 607, true, nullptr, step_display_mode},   // display mode
    {610, 625, true, nullptr, toggle_pause},        // pause
};

}  // namespace

void toolbar_click(uint32_t* buf, int x, int buttons, bool fresh_press) {
    for (const ToolbarButton& b : toolbar_buttons) {
        if (x < b.x_min || x > b.x_max) continue;
        if (b.fresh_press_only && !fresh_press) continue;
        if (b.enabled && !b.enabled()) continue;
        b.action(buf, x, buttons);
    }
}
