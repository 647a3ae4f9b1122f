// Checkbox drawing and its press handling.
#include "app/checkbox.h"

#include "gfx/draw.h"
#include "gfx/font.h"

namespace {

// The hover square includes its right and bottom edges, like the drawn outline.
bool over_box(int mx, int my, const CheckBox* box) {
    return mx >= box->x && mx <= box->x + 12 && my >= box->y && my <= box->y + 12;
}

}  // namespace

void checkbox_draw(uint32_t* buf, const CheckBox* box) {
    if (box->ticked) draw_char(buf, box->x + 2, box->y + 2, CHECKBOX_TICK_GLYPH, 128, 128, 128, 255);
    if (box->hover)
        draw_rect(buf, box->x, box->y, 12, 12, 255, 255, 255, 255);
    else
        draw_rect(buf, box->x, box->y, 12, 12, 128, 128, 128, 255);
}

void checkbox_handle(int mx, int my, int now, int before, CheckBox* box) {
    if (!now || before) {
        box->hover = over_box(mx, my, box) ? 1 : 0;
    } else if (over_box(mx, my, box)) {
        box->ticked = box->ticked ? 0 : 1;
    }
}
