// The element menu: nine section buttons down the right edge, and the buttons of the
// chosen section in a band below the world, laid out right to left. A fresh press on a
// button puts its element or tool on the left (sl) or right (sr) mouse button; hovering
// shows its description.
#pragma once

#include <cstdint>

constexpr int MENU_ITEMS_MAX = 64;  // more than any section holds

// The items of a section in drawing order, into items[]; returns their number.
//   section 0: the wall tools 122..135 and 140;
//   section 8: the pseudo-tools AIR, HEAT, COOL, VAC, then its elements by id;
//   the others: their elements by id (only those offered in the menu).
int menu_items(int section, int* items);

// Framebuffer rectangle of the face of the k-th item of a section (k from 0): columns
// x..x+25, rows y..y+13.
void menu_item_face(int k, int* x, int* y);

// Section button i (0..8), filled white when it is the current section.
void draw_section_button(uint32_t* buf, int i, int current);

// Draws the section's buttons and the description line; a button under the cursor is
// hovered only when no mouse button was down in the previous pass, and a hovered
// button pressed with the left button alone becomes sl, with the right alone sr.
// mouse_x, mouse_y are window pixels.
void draw_element_menu(uint32_t* buf, int section, int& sl, int& sr, int buttons_now, int buttons_before,
                       int mouse_x, int mouse_y);

// The section whose button (framebuffer x 610..624, y 264 + 16 i .. 278 + 16 i) lies
// under the window point (mouse_x, mouse_y); -1 when none.
int section_under(int mouse_x, int mouse_y);

// Loop step: the section buttons, the section under a resting cursor (no button held)
// becomes the current one, then the menu itself; reads ui's mouse of this pass.
void element_menu_step(uint32_t* buf);
