// The sign editor's loop: pump, draw the box, present, then the text box, the buttons
// and the keys of the pass. The chosen text and justification go into the slot only on
// confirming (or a window-close request); Escape and deleting leave at once.
#include "app/sign_editor.h"

#include <cstring>

#include "app/signs.h"
#include "app/textbox.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "sim/world.h"

namespace {

constexpr int X = 210;  // the editor box's corner
constexpr int Y = 152;
constexpr int W = 192;
constexpr int H = 80;
constexpr int JUSTIFY_GLYPH = 0x9D;  // left, centre, right: 0x9D, 0x9E, 0x9F

// The row under the text box: the label "Подтверждаю:" (69 pixels from X + 8), the three
// justification buttons right after it, 18 pixels apart, and the delete button (glyph
// and "Удалить", 39 pixels) at the right end, each wide enough for what it shows.
constexpr int ROW_Y = Y + 42;
constexpr int JUSTIFY_X = X + 80;  // left edge of button i: JUSTIFY_X + 18 i
constexpr int DELETE_X = X + 134;
constexpr int DELETE_W = 55;

enum EditorExit { EDITOR_STAY, EDITOR_CONFIRM, EDITOR_CANCEL, EDITOR_DELETE, EDITOR_QUIT };

int read_mouse(int* mx, int* my) {
    const int buttons = mouse_state(mx, my);
    *mx /= screen_scale;
    *my /= screen_scale;
    return buttons;
}

// Pumps until no button is held; true when a window-close request came meanwhile.
bool wait_for_release() {
    int mx = 0, my = 0;
    while (read_mouse(&mx, &my))
        if (event_pump()) return true;
    return false;
}

bool inside(int mx, int my, int x0, int y0, int x1, int y1) {
    return mx >= x0 && mx <= x1 && my >= y0 && my <= y1;
}

// The slot of the first shown sign whose box holds (px, py), or -1.
int sign_at(int px, int py) {
    for (int i = 0; i < MAX_SIGNS; ++i) {
        if (!sign_shown(i)) continue;
        const SignBox b = sign_box(i);
        if (inside(px, py, b.x0, b.y0, b.x0 + b.w, b.y0 + b.h)) return i;
    }
    return -1;
}

int free_slot() {
    for (int i = 0; i < MAX_SIGNS; ++i)
        if (!sign_in_use(i)) return i;
    return -1;
}

struct Editor {
    int slot;
    bool editing;  // an existing sign, not a new one
    int justify;   // the chosen justification
    TextBox box;
};

void draw_editor(uint32_t* buf, const Editor& ed) {
    draw_rect(buf, X, Y, W, H, 192, 192, 192, 255);
    clear_rect(buf, X, Y, W, H);
    draw_text(buf, X + 8, Y + 8, ed.editing ? "Edit sign:" : "New sign:", 255, 255, 255, 255);
    draw_char(buf, X + 12, Y + 23, 0xA1, 32, 64, 128, 255);
    draw_char(buf, X + 12, Y + 23, 0xA0, 255, 255, 255, 255);
    draw_rect(buf, X + 8, Y + 20, 176, 16, 192, 192, 192, 255);
    textbox_draw(buf, &ed.box);
    draw_text(buf, X + 8, Y + 46, "Подтверждаю:"_cp1251, 255, 255, 255, 255);
    for (int i = 0; i < 3; ++i)
        draw_glyph_button(buf, JUSTIFY_X + 18 * i, ROW_Y, JUSTIFY_GLYPH + i, i == ed.justify);
    if (ed.editing) {
        draw_char(buf, DELETE_X + 3, ROW_Y + 3, 0x86, 160, 48, 32, 255);
        draw_char(buf, DELETE_X + 3, ROW_Y + 3, 0x85, 255, 255, 255, 255);
        draw_text(buf, DELETE_X + 14, ROW_Y + 4, "Удалить"_cp1251, 255, 255, 255, 255);
        draw_rect(buf, DELETE_X, ROW_Y, DELETE_W, 15, 255, 255, 255, 255);
    }
    draw_text(buf, X + 5, Y + 69, "OK", 255, 255, 255, 255);
    draw_rect(buf, X, Y + 64, W, 16, 192, 192, 192, 255);
}

// A fresh press at (mx, my): a justification button, the sign glyph or OK, or delete.
EditorExit click(Editor& ed, int mx, int my) {
    for (int i = 0; i < 3; ++i)
        if (inside(mx, my, JUSTIFY_X + 18 * i, ROW_Y, JUSTIFY_X + 17 + 18 * i, ROW_Y + 17)) ed.justify = i;
    if (inside(mx, my, X + 9, Y + 22, X + 22, Y + 35)) return EDITOR_CONFIRM;
    if (inside(mx, my, X, Y + 64, X + W - 1, Y + H)) return EDITOR_CONFIRM;
    if (ed.editing && inside(mx, my, DELETE_X, ROW_Y, DELETE_X + DELETE_W, ROW_Y + 17)) return EDITOR_DELETE;
    return EDITOR_STAY;
}

// One pass's exit test after the text box has taken the mouse and the key.
EditorExit handle(Editor& ed, int mx, int my, int now, int before) {
    if (now != 0 && before == 0) {
        const EditorExit e = click(ed, mx, my);
        if (e != EDITOR_STAY) return e;
    }
    if (last_key == KEY_RETURN || last_key == KEY_KP_ENTER) return EDITOR_CONFIRM;
    if (last_key == KEY_ESCAPE) {
        if (!ed.box.focused) return EDITOR_CANCEL;
        ed.box.focused = 0;
    }
    return EDITOR_STAY;
}

// The loop until an exit or a window-close request.
EditorExit run_editor(uint32_t* buf, Editor& ed) {
    int before = 0;
    while (!event_pump()) {
        int mx = 0, my = 0;
        const int now = read_mouse(&mx, &my);
        draw_editor(buf, ed);
        present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
        textbox_handle(mx, my, now, &ed.box);
        const EditorExit e = handle(ed, mx, my, now, before);
        if (e != EDITOR_STAY) return e;
        before = now;
    }
    return EDITOR_QUIT;
}

}  // namespace

void sign_editor(uint32_t* buf, int px, int py) {
    Editor ed{};
    ed.slot = sign_at(px, py);
    ed.editing = ed.slot >= 0;
    if (!ed.editing) {
        ed.slot = free_slot();
        if (ed.slot < 0) return;
        SignRecord& fresh = sign_table[ed.slot];
        fresh.x = px;
        fresh.y = py;
        fresh.justify = 1;
    }
    SignRecord& sign = sign_table[ed.slot];
    // The press that opened the editor must not reach its buttons; a close request while
    // waiting ends the editor with nothing typed.
    if (wait_for_release()) return;

    ed.justify = sign.justify;
    ed.box.x = 235;
    ed.box.y = 177;
    ed.box.width = 158;
    ed.box.left_margin = 1;
    ed.box.placeholder = "[сообщение]"_cp1251;
    ed.box.focused = 1;
    ed.box.masked = 0;
    const size_t len = strnlen(sign.text, sizeof sign.text - 1);
    std::memcpy(ed.box.text, sign.text, len);
    ed.box.text[len] = 0;
    ed.box.cursor = static_cast<int>(len);

    fill_rect(buf, -1, -1, 612, 424, 0, 0, 0, 192);  // darkens the world and the toolbar once
    const EditorExit e = run_editor(buf, ed);
    if (e == EDITOR_DELETE) {
        std::memset(sign.text, 0, sizeof sign.text);
    } else if (e == EDITOR_CONFIRM || e == EDITOR_QUIT) {
        std::memset(sign.text, 0, sizeof sign.text);
        std::memcpy(sign.text, ed.box.text, strnlen(ed.box.text, sizeof ed.box.text - 1));
        sign.justify = ed.justify;
    }
    // The click that ended the editor must not paint or click in the main loop. After a
    // close request the main loop goes on at once.
    if (e != EDITOR_QUIT) wait_for_release();
}
