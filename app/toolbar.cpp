// Drawing the toolbar. Each button is an icon glyph and an outline; L, O and V are the
// grey levels of the buttons that need a login, an open save, or both.
#include "app/toolbar.h"

#include "online/online_state.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "render/display_mode.h"
#include "sim/world.h"

namespace {

constexpr int ACTIVE = 255;  // grey level of a button that can act
constexpr int GREYED = 128;  // ... and of one that cannot

// The display-mode button's picture: one or two glyphs laid over each other.
struct ModeIcon {
    int x;
    int first, r1, g1, b1;
    int second, r2, g2, b2;  // second 0: none
};

constexpr ModeIcon MODE_ICONS[DISPLAY_MODE_COUNT] = {
    {597, 0x98, 128, 160, 255, 0, 0, 0, 0},       // velocity
    {597, 0x99, 255, 212, 32, 0, 0, 0, 0},        // pressure
    {597, 0x9A, 212, 212, 212, 0, 0, 0, 0},       // persistent
    {597, 0x9B, 255, 0, 0, 0x9C, 255, 255, 64},   // fire
    {597, 0xBF, 55, 255, 55, 0, 0, 0, 0},         // blob
    {599, 0xBE, 255, 0, 0, 0xBD, 255, 255, 255},  // heat
    {597, 0x07, 100, 150, 255, 0, 0, 0, 0},       // fancy
};

void glyph(uint32_t* buf, int x, int y, int code, int grey) {
    draw_char(buf, x, y, code, grey, grey, grey, 255);
}

void outline(uint32_t* buf, int x, int y, int w, int h, int grey) {
    draw_rect(buf, x, y, w, h, grey, grey, grey, 255);
}

void browse_reload_save(uint32_t* buf, int l, int o) {
    glyph(buf, 4, 410, 0x81, ACTIVE);
    outline(buf, 1, 408, 16, 14, ACTIVE);

    glyph(buf, 23, 410, 0x91, o);
    outline(buf, 19, 408, 16, 14, o);

    glyph(buf, 40, 410, 0x82, l);
    const char* name = save_open ? save_name : "[Без имени]"_cp1251;
    draw_text(buf, 58, 412, name, l, l, l, 255);
    outline(buf, 37, 408, 150, 14, l);
    // The save's own area left of the line saves again under the same name.
    if (save_open && save_own) draw_dotted_vline(buf, 55, 409, 12, l, l, l, 255);
}

void votes_and_tags(uint32_t* buf, int v) {
    outline(buf, 189, 408, 14, 14, v);
    outline(buf, 203, 408, 14, 14, v);
    if (logged_in && save_open) {
        if (save_vote == 1) fill_rect(buf, 189, 408, 14, 14, 0, 108, 10, 255);
        if (save_vote == -1) fill_rect(buf, 203, 408, 14, 14, 108, 10, 0, 255);
    }
    draw_char(buf, 192, 412, 0x0D, 0, 187, 18, v);
    draw_char(buf, 205, 410, 0x0C, 187, 40, 0, v);

    glyph(buf, 222, 409, 0x83, v);
    const char* tags = save_tags[0] ? save_tags : "[тегов нет]"_cp1251;
    draw_text_clipped(buf, 240, 412, 154, tags, v, v, v, 255);
    outline(buf, 219, 408, 246, 14, v);
}

void clear_and_login(uint32_t* buf) {
    glyph(buf, 487, 410, 0x92, ACTIVE);
    outline(buf, 483, 408, 16, 14, ACTIVE);

    glyph(buf, 504, 411, 0x84, ACTIVE);
    draw_text(buf, 522, 412, logged_in ? login_user : "[Вход]"_cp1251, 255, 255, 255, 255);
    outline(buf, 501, 408, 91, 14, ACTIVE);
}

// Paused: a white button with a black glyph.
void pause_button(uint32_t* buf) {
    if (paused) {
        fill_rect(buf, 609, 407, 16, 16, 255, 255, 255, 255);
        draw_char(buf, 612, 410, 0x90, 0, 0, 0, 255);
    } else {
        glyph(buf, 612, 410, 0x90, ACTIVE);
        outline(buf, 610, 408, 14, 14, ACTIVE);
    }
}

// Heat simulated (compatibility mode off): a white button with a red-and-black glyph.
void compat_button(uint32_t* buf) {
    if (compat_mode) {
        glyph(buf, 472, 411, 0xBD, ACTIVE);
        outline(buf, 467, 408, 14, 14, ACTIVE);
    } else {
        fill_rect(buf, 466, 407, 16, 16, 255, 255, 255, 255);
        draw_char(buf, 472, 411, 0xBE, 255, 0, 0, 255);
        draw_char(buf, 472, 411, 0xBD, 0, 0, 0, 255);
    }
}

void display_mode_button(uint32_t* buf) {
    const int mode = display_mode >= 0 && display_mode < DISPLAY_MODE_COUNT ? display_mode : MODE_VELOCITY;
    const ModeIcon& icon = MODE_ICONS[mode];
    draw_char(buf, icon.x, 411, icon.first, icon.r1, icon.g1, icon.b1, 255);
    if (icon.second) draw_char(buf, icon.x, 411, icon.second, icon.r2, icon.g2, icon.b2, 255);
    outline(buf, 594, 408, 14, 14, ACTIVE);
}

// Administrators and moderators get a badge over the login button's right end.
void badge(uint32_t* buf) {
    if (is_admin) {
        draw_char(buf, 581, 410, 0xC9, 232, 127, 35, 255);
        draw_char(buf, 581, 410, 0xC7, 255, 255, 255, 255);
        draw_char(buf, 581, 410, 0xC8, 255, 255, 255, 255);
    } else if (is_moderator) {
        draw_char(buf, 581, 410, 0xC9, 35, 127, 232, 255);
        draw_char(buf, 581, 410, 0xC7, 255, 255, 255, 255);
    }
}

}  // namespace

void draw_toolbar(uint32_t* buf) {
    const int l = logged_in ? ACTIVE : GREYED;
    const int o = save_open ? ACTIVE : GREYED;
    const int v = logged_in && save_open ? ACTIVE : GREYED;
    browse_reload_save(buf, l, o);
    votes_and_tags(buf, v);
    clear_and_login(buf);
    pause_button(buf);
    compat_button(buf);
    display_mode_button(buf);
    badge(buf);
}
