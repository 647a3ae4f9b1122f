// The overlays over the frame: the placed area or the selection, the brush outline, the
// zoom window; a selection holds its instructions on the tooltip line.
#include "app/overlays.h"

#include "app/area_commands.h"
#include "app/tooltips.h"
#include "app/ui_state.h"
#include "app/zoom.h"
#include "edit/brush.h"
#include "edit/placing.h"
#include "edit/selection.h"
#include "sim/world.h"

void draw_mouse_overlays(uint32_t* buf) {
    draw_area_overlays(buf);
    if (ui.zoom_state != ZOOM_CHOOSING && !placing && selection_state == SELECTION_NONE) {
        const int x = ui.cursor_x / screen_scale;
        const int y = ui.cursor_y / screen_scale;
        draw_brush_outline(buf, x, y, ui.current_tool, ui.brush_radius);
        mouse_x = x;
        mouse_y = y;
    }
    hold_selection_tooltip();
    if (ui.zoom_state != ZOOM_OFF) draw_zoom_window(buf);
}
