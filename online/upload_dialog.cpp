// The save dialog: a box of 192 x 186 with the name field, the world's thumbnail, the
// publish checkbox and the "Сохранить" button.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/checkbox.h"
#include "app/textbox.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "online/online_state.h"
#include "online/screen_input.h"
#include "online/upload.h"
#include "platform/video.h"
#include "sim/world.h"
#include "store/thumb.h"

namespace {

constexpr int X0 = 210, Y0 = 110, BOX_W = 192, BOX_H = 186;

void draw_dialog(uint32_t* buf, const TextBox& name, const CheckBox& publish,
                 const std::vector<uint8_t>& thumb) {
    clear_rect(buf, X0, Y0, BOX_W, BOX_H);
    draw_rect(buf, X0, Y0, BOX_W, BOX_H, 192, 192, 192, 255);
    draw_text(buf, X0 + 8, Y0 + 8, "Новое имя:"_cp1251, 255, 255, 255, 255);
    // on_confirm treats a 14 x 14 area around this mark as a second save button, so the two must
    // move together.
    draw_char(buf, X0 + 10, Y0 + 23, 0x82, 192, 192, 192, 255);
    draw_rect(buf, X0 + 8, Y0 + 20, 176, 16, 192, 192, 192, 255);
    textbox_draw(buf, &name);
    draw_rect(buf, X0 + 17, Y0 + 42, 156, 99, 128, 128, 128, 255);
    thumb_render(thumb.data(), thumb.size(), false, buf, X0 + 19, Y0 + 44, 4);
    checkbox_draw(buf, &publish);
    draw_text(buf, X0 + 34, Y0 + 146, "Опубликовать? (Не публикуйте чужие'\nработы без разрешения)"_cp1251,
              192, 192, 192, 255);
    draw_text(buf, X0 + 5, Y0 + 175, "Сохранить"_cp1251, 255, 255, 255, 255);
    draw_rect(buf, X0, Y0 + 170, BOX_W, 16, 192, 192, 192, 255);
    present(0, 0, SCREEN_W, SCREEN_H, buf, SCREEN_W);
}

// Both areas exclude their far edge: the button covers x 210 to 401 and y 280 to 295, ending
// exactly at the bottom of the box.
bool on_confirm(const ScreenMouse& m) {
    const bool glyph = m.x >= X0 + 9 && m.x < X0 + 23 && m.y >= Y0 + 22 && m.y < Y0 + 36;
    const bool button = m.x >= X0 && m.x < X0 + BOX_W && m.y >= Y0 + 170 && m.y < Y0 + 186;
    return m.clicked() && (glyph || button);
}

int confirm(const TextBox& name, const CheckBox& publish) {
    // An empty name counts as cancelling, and it returns before any open-save global has changed.
    if (name.text[0] == 0) return SAVE_UI_CANCELLED;
    // Must be worked out before save_name is overwritten. An own save "a" confirmed as "a" keeps
    // its ID; renamed to "b", or belonging to someone else, it loses ID and tags and is uploaded
    // as a new one.
    const bool is_new = std::strcmp(name.text, save_name) != 0 || !save_own;
    std::snprintf(save_name, sizeof save_name, "%s", name.text);
    if (is_new) {
        save_id[0] = 0;
        save_tags[0] = 0;
    }
    save_open = 1;
    save_own = 1;
    save_public = publish.ticked;
    return is_new ? SAVE_UI_NEW : SAVE_UI_SAME_ID;
}

}  // namespace

int save_ui(uint32_t* buf) {
    // Encoded once, since the world does not change while the dialog runs; each pass only renders
    // these bytes.
    const std::vector<uint8_t> thumb = thumb_encode(false);
    if (wait_for_release()) return SAVE_UI_CANCELLED;
    TextBox name{};
    name.x = X0 + 25;
    name.y = Y0 + 25;
    name.width = 158;
    name.left_margin = 1;
    std::snprintf(name.text, sizeof name.text, "%s", save_name);
    name.placeholder = "[Имя]"_cp1251;
    name.focused = 1;
    name.cursor = static_cast<int>(std::strlen(name.text));
    CheckBox publish{X0 + 10, Y0 + 149, 0, save_public ? 1 : 0};
    dim_screen(buf, 626, 424);

    ScreenMouse m;
    read_screen_mouse(m);
    for (;;) {
        // The pump comes first because it refreshes the mouse and last_key, which the rest of the
        // pass reads. A quit or termination request leaves the globals untouched.
        if (event_pump()) return SAVE_UI_CANCELLED;
        read_screen_mouse(m);
        // Drawn before the input is handled, so a typed letter or a new tick shows on the next
        // pass.
        draw_dialog(buf, name, publish, thumb);
        textbox_handle(m.x, m.y, m.now, &name);
        checkbox_handle(m.x, m.y, m.now, m.before, &publish);
        // Tested after textbox_handle, so name already holds this pass's input. Enter confirms
        // whether or not the field has focus.
        if (on_confirm(m) || last_key == KEY_RETURN || last_key == KEY_KP_ENTER)
            return confirm(name, publish);
        // The first Escape only takes focus from the name field, the second closes the dialog.
        // event_pump clears last_key each pass, so one press cannot do both.
        if (last_key == KEY_ESCAPE) {
            if (!name.focused) return SAVE_UI_CANCELLED;
            name.focused = 0;
        }
    }
}
