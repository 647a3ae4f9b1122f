// The one-line text entry box: drawing (text or placeholder, clear button, caret) and
// editing (focus by click, caret keys, deletion, insertion of printable ASCII and the
// Cyrillic letters while the text fits the box).
#include "app/textbox.h"

#include <cstring>

#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"

namespace {

// Length of the text, never past the end of its array even if the owner left it
// unterminated.
int text_length(const TextBox* box) { return static_cast<int>(strnlen(box->text, TEXTBOX_CAPACITY - 1)); }

// The text as shown, copied into `scratch`: the text itself, or one mask glyph per
// character. The copy is always terminated, so drawing never reads past the array.
const char* shown_text(const TextBox* box, char (&scratch)[TEXTBOX_CAPACITY]) {
    int len = text_length(box);
    if (box->masked)
        memset(scratch, TEXTBOX_MASK_GLYPH, static_cast<size_t>(len));
    else
        memcpy(scratch, box->text, static_cast<size_t>(len));
    scratch[len] = 0;
    return scratch;
}

// The code page 1251 byte a typed character goes in as: printable ASCII 32..126 and the
// letters А..я (0xC0..0xFF); 0 for any other character. The other bytes of the code page
// stay out: the font draws icons there.
int text_byte(int unicode) {
    if (unicode >= 32 && unicode <= 126) return unicode;
    if (unicode >= 0x0410 && unicode <= 0x044F) return cp1251_byte(static_cast<char32_t>(unicode));
    return 0;
}

int clamp_cursor(int cursor, int len) { return cursor < 0 ? 0 : (cursor > len ? len : cursor); }

bool inside_rows(int my, const TextBox* box) { return my >= box->y - 5 && my < box->y + 11; }

// Inserts the typed character at the caret when the shown text still fits the box.
void insert_char(TextBox* box, int len, int c) {
    char scratch[TEXTBOX_CAPACITY];
    int w1 = text_width(shown_text(box, scratch));
    const char one[2] = {static_cast<char>(box->masked ? TEXTBOX_MASK_GLYPH : c), 0};
    int w2 = text_width(one);
    if (w1 + w2 > box->width - 14 || len + 1 >= TEXTBOX_CAPACITY) return;
    memmove(box->text + box->cursor + 1, box->text + box->cursor, static_cast<size_t>(len - box->cursor + 1));
    box->text[box->cursor] = static_cast<char>(c);
    box->cursor += 1;
}

void handle_key(TextBox* box) {
    int len = text_length(box);
    box->text[len] = 0;
    box->cursor = clamp_cursor(box->cursor, len);
    int cur = box->cursor;
    bool ctrl = (key_mods & KEY_MOD_CTRL) != 0;
    switch (last_key) {
        case KEY_RIGHT:
            if (cur < len) box->cursor = cur + 1;
            break;
        case KEY_LEFT:
            if (cur > 0) box->cursor = cur - 1;
            break;
        case KEY_HOME:
            box->cursor = 0;
            break;
        case KEY_END:
            box->cursor = len;
            break;
        case KEY_BACKSPACE:
            if (ctrl) {
                memmove(box->text, box->text + cur, static_cast<size_t>(len - cur + 1));
                box->cursor = 0;
            } else if (cur > 0) {
                memmove(box->text + cur - 1, box->text + cur, static_cast<size_t>(len - cur + 1));
                box->cursor = cur - 1;
            }
            break;
        case KEY_DELETE:
            if (ctrl) {
                box->text[cur] = 0;
            } else if (cur < len) {
                memmove(box->text + cur, box->text + cur + 1, static_cast<size_t>(len - cur));
            }
            break;
        default:
            if (const int c = text_byte(last_unicode)) insert_char(box, len, c);
            break;
    }
}

}  // namespace

void textbox_draw(uint32_t* buf, const TextBox* box) {
    char scratch[TEXTBOX_CAPACITY];
    const char* shown = shown_text(box, scratch);
    if (shown[0]) {
        draw_text(buf, box->x, box->y, shown, 255, 255, 255, 255);
        draw_char(buf, box->x + box->width - 11, box->y - 1, TEXTBOX_CLEAR_GLYPH, 128, 128, 128, 255);
    } else if (!box->focused && box->placeholder) {
        draw_text(buf, box->x, box->y, box->placeholder, 128, 128, 128, 255);
    }
    if (box->focused) {
        int cx = box->x + text_width_n(shown, clamp_cursor(box->cursor, text_length(box)));
        for (int i = -3; i <= 8; ++i) blend_pixel(buf, cx, box->y + i, 255, 255, 255, 255);
    }
}

void textbox_handle(int mx, int my, int buttons, TextBox* box) {
    if (buttons) {
        int right = box->x + box->width;
        if (mx >= right - 11 && mx < right && inside_rows(my, box)) {
            box->focused = 1;
            box->cursor = 0;
            box->text[0] = 0;
        } else if (mx >= box->x - box->left_margin && mx < right && inside_rows(my, box)) {
            char scratch[TEXTBOX_CAPACITY];
            box->focused = 1;
            box->cursor = text_index_at(shown_text(box, scratch), mx - box->x);
        } else {
            box->focused = 0;
        }
    }
    if (box->focused && last_key != 0) handle_key(box);
}
