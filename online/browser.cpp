// The save browser's loop: each frame reads the mouse, draws (online/browser_draw.cpp),
// presents, feeds the query box, reacts to paging, keys and clicks, then runs the search
// and thumbnail requests (online/browser_search.cpp).
#include "online/browser.h"

#include <cstdio>
#include <cstring>

#include "app/dialogs.h"
#include "gfx/cp1251.h"
#include "online/browser_cache.h"
#include "online/browser_screen.h"
#include "online/online_state.h"
#include "online/upload.h"
#include "platform/video.h"
#include "sim/world.h"

// Runs the browser as one modal loop over a BrowserScreen that lives as long as the call. Drawing
// comes before click handling, because draw_browser fills the BrowserHover that the click code
// then reads. Paging, buttons, tags and authors do not search themselves: they change the settings
// and set the gate full, and leave the request to run_search at the end of the frame. The four
// settings here outlive the call.
char browse_query[BROWSE_QUERY_SIZE] = "";
int browse_mine = 0;
int browse_by_date = 0;
int browse_page = 0;

namespace {

constexpr int STILL_MAX = 100;

void set_query(BrowserScreen& s, const std::string& text) {
    std::snprintf(s.query.text, sizeof s.query.text, "%s", text.c_str());
    s.query.cursor = static_cast<int>(std::strlen(s.query.text));
    // The gate climbs by one a frame in browse_ui; setting it full skips the rest of that wait.
    s.gate = GATE_FULL;
}

void track_stillness(BrowserScreen& s) {
    const bool moved = s.mouse.x != s.last_mx || s.mouse.y != s.last_my;
    s.last_mx = s.mouse.x;
    s.last_my = s.mouse.y;
    // Movement, a wheel step or a held button restarts the count, which stops at STILL_MAX.
    if (moved || wheel_steps != 0 || s.mouse.now != 0)
        s.still = 0;
    else if (s.still < STILL_MAX)
        ++s.still;
}

// Steps 8 and 9: the arrows and the wheel. True when this frame's click was used.
bool handle_paging(BrowserScreen& s) {
    const ScreenMouse& m = s.mouse;
    bool used = false;
    // A wheel step counts like an arrow click, and clearing wheel_steps below makes one page turn
    // of however many steps came in the frame. The click is used up even on page 0.
    if ((m.clicked() && m.x > 0 && m.x < 18 && m.y > 403 && m.y < 420) || wheel_steps > 0) {
        if (browse_page > 0) {
            --browse_page;
            s.gate = GATE_FULL;
        }
        wheel_steps = 0;
        used = true;
    } else if ((m.clicked() && m.x > 593 && m.x < 612 && m.y > 403 && m.y < 420) || wheel_steps < 0) {
        if (s.result_count > s.shown) {
            s.gate = GATE_FULL;
            ++browse_page;
            // Lowering the count to what is shown stops a second step forward until a new answer
            // raises it again.
            s.result_count = s.shown;
        }
        wheel_steps = 0;
        used = true;
    }
    return used;
}

// Step 15: the buttons, a delete mark, a tag, an author.
void handle_clicks(uint32_t* buf, BrowserScreen& s, const BrowserHover& hover) {
    const ScreenMouse& m = s.mouse;
    if (!m.clicked()) return;
    if (logged_in && m.x >= 548 && m.x <= 604 && m.y >= 8 && m.y <= 24) {
        browse_mine = !browse_mine;
        s.gate = GATE_FULL;
    }
    if (m.x >= 483 && m.x <= 547 && m.y >= 8 && m.y <= 24) {
        browse_by_date = !browse_by_date;
        s.gate = GATE_FULL;
    }
    if (hover.doomed >= 0) {
        // Copied, so the dialog and the deletion work on a result of their own.
        const SearchResult r = s.answer.results[hover.doomed];
        if (confirm_dialog(buf, "Точно удалить?"_cp1251, r.name.c_str(), "Удалить"_cp1251)) {
            delete_save(buf, r.id.c_str());
            s.searched = false;  // forces a new search
            s.gate = GATE_FULL;
        }
        s.mouse.now = 0;
        last_key = 0;
    }
    if (hover.tag >= 0) set_query(s, s.answer.tags[hover.tag].name.substr(0, TEXTBOX_CAPACITY - 1));
    if (hover.author >= 0) set_query(s, "автор:"_cp1251 + s.answer.results[hover.author].author);
}

void leave(BrowserScreen& s) {
    close_requests(s);
    std::snprintf(browse_query, sizeof browse_query, "%s", s.query.text);
}

}  // namespace

void browse_ui(uint32_t* buf) {
    BrowserScreen s;
    s.background.assign(static_cast<size_t>(SCREEN_W) * SCREEN_H, 0u);
    // Returning here skips leave: no request has been started and browse_query is unchanged.
    if (wait_for_release()) return;
    s.query.x = 65;
    s.query.y = 13;
    s.query.width = 412;
    s.query.left_margin = 1;
    std::snprintf(s.query.text, sizeof s.query.text, "%s", browse_query);
    s.query.placeholder = "[поиск]"_cp1251;
    s.query.focused = 1;
    s.query.cursor = static_cast<int>(std::strlen(s.query.text));
    read_screen_mouse(s.mouse);
    s.last_mx = s.mouse.x;
    s.last_my = s.mouse.y;

    for (;;) {
        if (event_pump()) break;
        read_screen_mouse(s.mouse);
        track_stillness(s);
        if (!logged_in) browse_mine = 0;

        BrowserHover hover;
        draw_browser(buf, s, hover);
        present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
        textbox_handle(s.mouse.x, s.mouse.y, s.mouse.now, &s.query);
        const bool page_click = handle_paging(s);

        if (last_key == KEY_RETURN || last_key == KEY_KP_ENTER) {
            // Enter searches when a search is due; otherwise a lone result is opened further down
            // in this same frame.
            if (search_due(s))
                s.gate = GATE_FULL;
            else if (s.answer.results.size() == 1)
                s.answer.open_at_once = true;
        } else if (last_key == KEY_ESCAPE) {
            break;
        }
        if (!page_click) handle_clicks(buf, s, hover);

        // An author's name lies inside its result's area, so a click on it must change the query
        // and not also open the save.
        const bool click_open = s.mouse.clicked() && !page_click && hover.result >= 0 && hover.author < 0;
        if (s.answer.open_at_once && !s.answer.results.empty()) {
            // Copied before leave, so that opening does not depend on what remains in the screen
            // state.
            const SearchResult r = s.answer.results[0];
            leave(s);
            open_online_save(buf, r);
            return;
        }
        if (click_open) {
            const SearchResult r = s.answer.results[hover.result];
            leave(s);
            open_online_save(buf, r);
            return;
        }

        run_search(s);
        take_search(s);
        run_thumbnails(s);
        if (s.gate < GATE_FULL) ++s.gate;
    }
    leave(s);
}

void browser_reset() {
    browse_query[0] = 0;
    browse_mine = 0;
    browse_by_date = 0;
    browse_page = 0;
    preview_cache_reset();
}
