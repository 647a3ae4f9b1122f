// The stock dialogs. The blocking ones share one loop: wait for the mouse buttons to be
// released, then pump, draw the frame and contents, present and test the exits once per
// pass, then wait for the release again, so that neither the press that opened a dialog
// nor the one that closed it reaches the screen underneath.
#include "app/dialogs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

constexpr int X = DIALOG_X;
constexpr int Y = DIALOG_Y;
constexpr int BUTTON_Y = Y + 44;  // button row: y from BUTTON_Y to Y + 60 inclusive

enum DialogKind { DIALOG_ERROR, DIALOG_INFO, DIALOG_CONFIRM };

// What one dialog shows; texts are CP1251, never null.
struct DialogContent {
    DialogKind kind;
    const char* title;
    const char* text;
    const char* label;  // confirm button, confirm_dialog only
};

const char* or_empty(const char* s) { return s ? s : ""; }

int read_mouse(int* mx, int* my) {
    int buttons = mouse_state(mx, my);
    *mx /= screen_scale;
    *my /= screen_scale;
    return buttons;
}

// Pumps until no mouse button is held. Returns 1 if a window-close request arrived
// meanwhile (it has been consumed; the dialog counts as dismissed). The buttons are read
// before pumping, so with no button held nothing is taken off the queue here: a key
// queued before the dialog opened reaches its loop, and one queued after the key that
// closed it is left for the caller.
int wait_for_release() {
    int mx = 0, my = 0;
    while (read_mouse(&mx, &my)) {
        if (event_pump()) return 1;
    }
    return 0;
}

bool in_button(int mx, int my, int left, int right) {
    return mx >= left && mx < right && my >= BUTTON_Y && my <= Y + 60;
}

void draw_dialog(uint32_t* buf, const DialogContent& d) {
    clear_rect(buf, X - 2, Y - 2, 244, 64);
    draw_rect(buf, X, Y, DIALOG_W, DIALOG_H, 192, 192, 192, 255);
    switch (d.kind) {
        case DIALOG_ERROR:
            draw_text(buf, X + 8, Y + 8, d.title, 255, 64, 32, 255);
            draw_text(buf, X + 8, Y + 26, d.text, 255, 255, 255, 255);
            draw_text(buf, X + 5, Y + 49, "Отмена"_cp1251, 255, 255, 255, 255);
            draw_rect(buf, X, BUTTON_Y, 240, 16, 192, 192, 192, 255);
            break;
        case DIALOG_INFO:
            draw_text(buf, X + 8, Y + 8, d.title, 160, 160, 255, 255);
            draw_text(buf, X + 8, Y + 26, d.text, 255, 255, 255, 255);
            draw_text(buf, X + 5, Y + 49, "OK", 255, 255, 255, 255);
            draw_rect(buf, X, BUTTON_Y, 240, 16, 192, 192, 192, 255);
            break;
        case DIALOG_CONFIRM:
            draw_text(buf, X + 8, Y + 8, d.title, 255, 216, 32, 255);
            draw_text(buf, X + 8, Y + 26, d.text, 255, 255, 255, 255);
            draw_text(buf, X + 5, Y + 49, "Отмена"_cp1251, 255, 255, 255, 255);
            draw_text(buf, X + 165, Y + 49, d.label, 255, 216, 32, 255);
            draw_rect(buf, X, BUTTON_Y, 160, 16, 192, 192, 192, 255);
            draw_rect(buf, X + 160, BUTTON_Y, 80, 16, 192, 192, 192, 255);
            break;
    }
}

// Result of one pass's exit test: -1 stay, 0 dismissed, 1 confirmed.
int exit_test(const DialogContent& d, int mx, int my, bool fresh_press) {
    bool enter = last_key == KEY_RETURN || last_key == KEY_KP_ENTER;
    bool escape = last_key == KEY_ESCAPE;
    if (d.kind != DIALOG_CONFIRM) {
        bool click = fresh_press && in_button(mx, my, X, X + 240);
        return (click || enter || escape) ? 0 : -1;
    }
    if ((fresh_press && in_button(mx, my, X + 160, X + 240)) || enter) return 1;
    if ((fresh_press && in_button(mx, my, X, X + 160)) || escape) return 0;
    return -1;
}

// Runs one blocking dialog; returns 1 confirmed, 0 otherwise.
int run_dialog(uint32_t* buf, const DialogContent& d) {
    if (wait_for_release()) return 0;
    int result = 0;
    int before = 0;
    for (;;) {
        if (event_pump()) return 0;  // window closed: this dialog ends, the program goes on
        int mx = 0, my = 0;
        int now = read_mouse(&mx, &my);
        draw_dialog(buf, d);
        present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
        int r = exit_test(d, mx, my, now != 0 && before == 0);
        if (r >= 0) {
            result = r;
            break;
        }
        before = now;
    }
    wait_for_release();
    return result;
}

}  // namespace

void error_dialog(uint32_t* buf, int code, const char* message) {
    message = or_empty(message);
    // The message's length plus room for the widest code, the space and the NUL.
    std::vector<char> line(strlen(message) + 16);
    if (code != 0)
        snprintf(line.data(), line.size(), "%03d %s", code, message);
    else
        memcpy(line.data(), message, strlen(message) + 1);
    const char* title = code != 0 ? "Ошибка HTTP:"_cp1251 : "Ошибка:"_cp1251;
    run_dialog(buf, {DIALOG_ERROR, title, line.data(), ""});
}

void info_dialog(uint32_t* buf, const char* title, const char* text) {
    run_dialog(buf, {DIALOG_INFO, or_empty(title), or_empty(text), ""});
}

int confirm_dialog(uint32_t* buf, const char* title, const char* text, const char* label) {
    return run_dialog(buf, {DIALOG_CONFIRM, or_empty(title), or_empty(text), or_empty(label)});
}

void notice_box(uint32_t* buf, const char* text) {
    text = or_empty(text);
    int w = text_width(text);
    int x = (596 - w) / 2;
    clear_rect(buf, x - 2, 178, w + 20, 28);
    draw_rect(buf, x, 180, w + 16, 24, 192, 192, 192, 255);
    draw_text(buf, x + 8, 188, text, 192, 192, 240, 255);
    present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
}
