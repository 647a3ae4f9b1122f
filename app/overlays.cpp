// The brush outline and the zoom window over the frame.
#include "app/overlays.h"

#include "app/ui_state.h"
#include "app/zoom.h"
#include "edit/brush.h"
#include "sim/world.h"

void draw_mouse_overlays(uint32_t* buf) {
    if (ui.zoom_state != ZOOM_CHOOSING && !ui.placing && ui.selection_state == 0) {
        const int x = ui.cursor_x / screen_scale;
        const int y = ui.cursor_y / screen_scale;
        draw_brush_outline(buf, x, y, ui.current_tool, ui.brush_radius);
        mouse_x = x;
        mouse_y = y;
    }
    if (ui.zoom_state != ZOOM_OFF) draw_zoom_window(buf);
}
