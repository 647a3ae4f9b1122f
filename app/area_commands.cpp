// Area commands of the main loop (see app/area_commands.h).
#include "app/area_commands.h"

#include <utility>
#include <vector>

#include "app/stamp_browser.h"
#include "edit/clipboard.h"
#include "edit/placing.h"
#include "edit/selection.h"
#include "platform/video.h"
#include "store/stamps.h"

namespace {

// Command keys start a mode here, and the mouse is then routed to whichever mode is running.
// area_key_commands never moves anything itself; the work of each pass is done by
// area_mouse_action, which tests placing before the selection state, so placing gets the mouse if
// both are active. Stamps reach placing through place_stamp, directly for l and through
// choose_stamp for k.
bool ctrl_held() { return (key_mods & KEY_MOD_CTRL) != 0; }

// k: the browser once there is a choice, else as l.
void choose_stamp(uint32_t* buf) {
    if (stamps_used < 2) {
        place_stamp(0);
        return;
    }
    const int index = stamp_browser(buf);
    if (index >= 0) place_stamp(index);
}

}  // namespace

void place_stamp(int index) {
    // Dropping comes before the fetch, so a stamp that yields no bytes leaves nothing being
    // placed.
    placing_drop();
    std::vector<uint8_t> bytes = stamp_fetch(index);
    if (!bytes.empty()) placing_start(std::move(bytes));
}

int area_key_commands(uint32_t* buf) {
    switch (last_key) {
        case 'c':
            if (!ctrl_held()) return 0;
            selection_start(SELECT_COPY);
            return 1;
        case 'x':
            if (!ctrl_held()) return 0;
            selection_start(SELECT_CUT);
            return 1;
        case 'v':
            if (!ctrl_held()) return 0;
            clipboard_paste();
            return 1;
        case 's':
            selection_start_keep_purpose();
            return 1;
        case 'l':
            // With an empty library the key still counts as handled, so key_commands tries no
            // later command for it.
            if (stamps_used >= 1) place_stamp(0);
            return 1;
        case 'k':
            if (stamps_used >= 1) choose_stamp(buf);
            return 1;
        default:
            return 0;
    }
}

int area_mouse_action(int mx, int my, int buttons_now, int buttons_before) {
    if (placing) {
        placing_step(mx, my, buttons_now, buttons_before);
        return 1;
    }
    if (selection_state != SELECTION_NONE) {
        selection_step(mx, my, buttons_now);
        return 1;
    }
    return 0;
}

void draw_area_overlays(uint32_t* buf) {
    draw_placing_overlay(buf);
    draw_selection_overlay(buf);
}
