// The login dialog: a box of 192 x 80 with the user and password fields, their icons
// and the "Вход" button, then the one blocking request that checks them.
#include "online/login.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs.h"
#include "app/textbox.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "net/http.h"
#include "net/md5.h"
#include "net/multipart.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

// Lets the user type a name and password in a modal box, checks them with one blocking request and
// leaves the outcome in the login globals. login_dialog runs the frame loop and either returns on
// a cancel, leaving the login as it was, or goes on to submit, which overwrites login_user and
// login_hash before it asks the service. apply_login_answer then sets the flags, or shows the
// error and clears everything through log_out. A refused attempt therefore also ends an earlier
// login.
constexpr int X0 = 210, Y0 = 152, BOX_W = 192, BOX_H = 80;
constexpr int KEY_TAB = 9;

// Both icons and the button submit; the ranges are the clickable squares.
bool on_user_icon(const ScreenMouse& m) {
    return m.x >= X0 + 9 && m.x < X0 + 23 && m.y >= Y0 + 22 && m.y < Y0 + 36;
}
bool on_key_icon(const ScreenMouse& m) {
    return m.x >= X0 + 9 && m.x < X0 + 23 && m.y >= Y0 + 42 && m.y < Y0 + 56;
}
bool on_button(const ScreenMouse& m) {
    return m.x >= X0 && m.x < X0 + BOX_W && m.y >= Y0 + 64 && m.y <= Y0 + 80;
}

void set_up_box(TextBox& box, int y, const char* placeholder, const char* text, bool focused, bool masked) {
    std::memset(&box, 0, sizeof box);
    box.x = X0 + 25;
    box.y = y;
    box.width = 158;
    box.left_margin = 1;
    std::snprintf(box.text, sizeof box.text, "%s", text);
    box.placeholder = placeholder;
    box.focused = focused;
    // Measured on the copy in the box, not on the argument, so the cursor stays inside the buffer
    // when snprintf had to cut the text.
    box.cursor = static_cast<int>(std::strlen(box.text));
    box.masked = masked;
}

void draw_dialog(uint32_t* buf, const TextBox& user, const TextBox& password) {
    clear_rect(buf, X0, Y0, BOX_W, BOX_H);
    draw_rect(buf, X0, Y0, BOX_W, BOX_H, 192, 192, 192, 255);
    draw_text(buf, X0 + 8, Y0 + 8, "Логин:"_cp1251, 255, 255, 255, 255);
    draw_char(buf, X0 + 12, Y0 + 23, 0x8B, 32, 64, 128, 255);
    draw_char(buf, X0 + 12, Y0 + 23, 0x8A, 255, 255, 255, 255);
    draw_rect(buf, X0 + 8, Y0 + 20, 176, 16, 192, 192, 192, 255);
    draw_char(buf, X0 + 11, Y0 + 44, 0x8C, 160, 144, 32, 255);
    draw_char(buf, X0 + 11, Y0 + 44, 0x84, 255, 255, 255, 255);
    draw_rect(buf, X0 + 8, Y0 + 40, 176, 16, 192, 192, 192, 255);
    textbox_draw(buf, &user);
    textbox_draw(buf, &password);
    draw_text(buf, X0 + 5, Y0 + 69, "Вход"_cp1251, 255, 255, 255, 255);
    draw_rect(buf, X0, Y0 + 64, BOX_W, 16, 192, 192, 192, 255);
    present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
}

void log_out() {
    login_user[0] = 0;
    login_hash[0] = 0;
    logged_in = 0;
    // Ownership only means something for a logged-in user, so it goes with the login, while the
    // save itself stays open.
    save_own = 0;
    is_admin = 0;
    is_moderator = 0;
}

void submit(uint32_t* buf, const TextBox& user, const TextBox& password) {
    // The globals must be filled first because the request below sends the name and hash from
    // them. A name longer than 63 bytes is cut here.
    std::snprintf(login_user, sizeof login_user, "%s", user.text);
    md5_hex(login_hash, password.text, std::strlen(password.text));
    int status = 0, length = 0;
    const std::vector<uint8_t> body = http_post_form(online_url("/Login.api").c_str(), nullptr, nullptr,
                                                     nullptr, login_user, login_hash, &status, &length);
    apply_login_answer(buf, status, body);
}

}  // namespace

int apply_login_answer(uint32_t* buf, int status, const std::vector<uint8_t>& body) {
    const std::string text(body.begin(), body.end());
    if (status == 200 && text.compare(0, 2, "OK") == 0) {
        // The badges need the exact body, while the login needs only the first two bytes: "OK MOD"
        // gives a moderator, and a plain "OK" logs in and clears both badges.
        is_admin = text == "OK ADMIN";
        is_moderator = text == "OK MOD";
        logged_in = 1;
        return 1;
    }
    if (status != 200)
        error_dialog(buf, status, http_status_text(status));
    else if (text.empty())
        error_dialog(buf, 0, "Неизвестная ошибка\n(возможно не введён логин или пароль"_cp1251);
    else
        error_dialog(buf, 0, text.substr(0, 255).c_str());
    log_out();
    return 0;
}

void login_dialog(uint32_t* buf) {
    // The click that opened the dialog must end first; a window-close request during this wait
    // leaves without touching the login.
    if (wait_for_release()) return;
    TextBox user, password;
    set_up_box(user, Y0 + 25, "[Логин]"_cp1251, login_user, true, false);
    set_up_box(password, Y0 + 45, "[Пароль]"_cp1251, "", false, true);
    dim_screen(buf, 612, 424);

    ScreenMouse m;
    // This first read gives the loop a real previous button state, so a button already held isn't
    // taken for a new click.
    read_screen_mouse(m);
    for (;;) {
        if (event_pump()) break;  // a window-close request submits what was typed
        read_screen_mouse(m);
        draw_dialog(buf, user, password);
        textbox_handle(m.x, m.y, m.now, &user);
        textbox_handle(m.x, m.y, m.now, &password);
        if (m.clicked() && (on_user_icon(m) || on_key_icon(m) || on_button(m))) break;
        // With the name focused these keys only move on to the password. In any other state they
        // submit, so Tab in the password box does too.
        if (last_key == KEY_RETURN || last_key == KEY_KP_ENTER || last_key == KEY_TAB) {
            if (!user.focused) break;
            user.focused = 0;
            password.focused = 1;
        } else if (last_key == KEY_ESCAPE) {
            // Escape works in two steps: the first press takes the focus away, and the next one
            // leaves without a request.
            if (!user.focused && !password.focused) return;
            user.focused = 0;
            password.focused = 0;
        }
    }
    submit(buf, user, password);
}
