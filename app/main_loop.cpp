// The main loop. Each pass: input, the simulation and world drawing, the interface
// areas, the mouse action, and presenting the framebuffer.
#include "app/main_loop.h"

#include <cstring>

#include "edit/brush.h"
#include "gfx/draw.h"
#include "gfx/video.h"
#include "sim/elements.h"
#include "sim/world_pass.h"

uint32_t framebuffer[SCREEN_W * SCREEN_H];

namespace {

constexpr int TOOLBAR_TOP = SIM_H;              // first toolbar row, 384
constexpr int TOOLBAR_ROWS = SCREEN_H - SIM_H;  // 40
constexpr int BRUSH_RADIUS = 2;

int mouse_buttons = 0;  // button mask of this pass

// The toolbar rows go black, and the menu strip right of the world (columns 612..625 of
// rows 1..383) is blanked.
void clear_interface_areas(uint32_t* fb) {
    std::memset(fb + TOOLBAR_TOP * SCREEN_W, 0, sizeof(uint32_t) * TOOLBAR_ROWS * SCREEN_W);
    clear_rect(fb, 611, 0, 15, 384);
}

// The cursor in world pixels (window pixels divided by the scale).
void read_mouse() {
    int x = 0, y = 0;
    mouse_buttons = mouse_state(&x, &y);
    mouse_x = x / screen_scale;
    mouse_y = y / screen_scale;
}

// Until the element menu and the commands exist: the left button paints dust with a
// small round brush while the cursor is in the world.
void paint_with_left_button() {
    if ((mouse_buttons & MOUSE_LEFT) && in_world(mouse_x, mouse_y))
        paint_brush(mouse_x, mouse_y, BRUSH_RADIUS, DUST);
}

}  // namespace

void main_loop() {
    while (!event_pump()) {
        world_pass(framebuffer);  // air, background, frame step, persistent copy, glow
        clear_interface_areas(framebuffer);
        read_mouse();
        paint_with_left_button();
        present(0, 0, SCREEN_W, SCREEN_H, framebuffer, SCREEN_W);
    }
}
