// The mouse action of a main-loop pass. The modes take the mouse in this order: stamp
// placing, area selection, choosing the zoom square, and the normal mode: drawing in
// the world (freehand, lines, boxes, fills, picking, fan aiming, the sign tool) and the
// toolbar buttons.
#pragma once

#include <cstdint>

// The sign editor (sign_editor), opened by a fresh press in the world with the sign
// tool at that world pixel; tests may put a recorder in its place.
extern void (*sign_editor_hook)(uint32_t* buf, int x, int y);

// Loop step: the zoom transitions, then the mouse action, with ui's mapped cursor and
// the buttons of this and the previous pass. Line and box previews go into buf.
void mouse_action(uint32_t* buf);
