// The element menu: section buttons, the band of item buttons and its description line.
#include "app/element_menu.h"

#include "app/ui_state.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "render/tool_icon.h"
#include "sim/elements.h"
#include "sim/world.h"

namespace {

// Section buttons: a 14 x 14 outline at x 610, one every 16 rows from y 264.
constexpr int SECTION_X = 610;
constexpr int SECTION_Y = 264;
constexpr int SECTION_STEP = 16;
constexpr int SECTION_SIZE = 14;

// Item buttons: from x 572 leftward, 31 pixels apart (26 wide plus a gap); a new row
// 19 pixels lower would start once a button came within 20 pixels of the left edge.
constexpr int MENU_RIGHT = 572;
constexpr int MENU_TOP = 385;
constexpr int ITEM_STEP = 31;
constexpr int ITEM_W = 26;
constexpr int ROW_STEP = 19;
constexpr int ROW_LEFT_LIMIT = 20;

// The description line ends at x 598.
constexpr int DESCRIPTION_RIGHT = 598;
constexpr int DESCRIPTION_Y = 375;

constexpr int PSEUDO_TOOLS[] = {TOOL_AIR, TOOL_HEAT, TOOL_COOL, TOOL_VAC};

// Section 8 mixes pseudo-tools with elements, so there the id itself decides which table describes
// the item; in sections 1 to 7 an item is always an index into elements.
bool is_tool(int section, int item) { return section == 0 || (section == 8 && item >= WALL_TOOL_FIRST); }

uint32_t item_colour(int section, int item) {
    return is_tool(section, item) ? wall_tool(item).colour : elements[item].colour;
}

const char* item_description(int section, int item) {
    return is_tool(section, item) ? wall_tool(item).description : elements[item].description;
}

// Walks the layout: calls visit(k, x, y) with the corner passed to draw_tool_icon.
template <typename Visit>
void for_each_slot(int count, Visit&& visit) {
    // x falls by 31 per item, so slot 16 sits at 76 and slot 17 would sit at 45; 45 - 26 = 19 is
    // within the limit of 20, so slot 17 starts the second row at x 572, y 404. A row therefore
    // holds 17 items.
    int x = MENU_RIGHT, y = MENU_TOP;
    for (int k = 0; k < count; ++k) {
        if (x - ITEM_W <= ROW_LEFT_LIMIT) {
            y += ROW_STEP;
            x = MENU_RIGHT;
        }
        visit(k, x, y);
        x -= ITEM_STEP;
    }
}

}  // namespace

// n grows without a bound test, so items must have room for the whole section; draw_element_menu
// passes MENU_ITEMS_MAX entries.
int menu_items(int section, int* items) {
    int n = 0;
    if (section == 0) {
        for (int id = TOOL_WALL_CONDUCTIVE; id <= TOOL_WALL_EHOLE; ++id) items[n++] = id;
        items[n++] = TOOL_WALL_GAS;
        return n;
    }
    if (section == 8)
        for (int id : PSEUDO_TOOLS) items[n++] = id;
    for (int id = 0; id < ELEMENT_COUNT; ++id)
        if (elements[id].in_menu && elements[id].menu_section == section) items[n++] = id;
    return n;
}

void menu_item_face(int k, int* x, int* y) {
    // Walking k + 1 slots reaches slot k through the same row breaks as the drawing. The face
    // starts one pixel in from the icon's corner, so k = 0 gives (573, 386). A negative k visits
    // no slot and leaves x and y unset.
    for_each_slot(k + 1, [&](int i, int sx, int sy) {
        if (i != k) return;
        *x = sx + 1;
        *y = sy + 1;
    });
}

void draw_section_button(uint32_t* buf, int i, int current) {
    const int y = SECTION_Y + SECTION_STEP * i;
    draw_rect(buf, SECTION_X, y, SECTION_SIZE, SECTION_SIZE, 255, 255, 255, 255);
    int glyph = 255;
    if (i == current) {
        // The fill covers the inside of the outline, so it must precede the icon, which turns
        // black to show on white.
        fill_rect(buf, SECTION_X, y, SECTION_SIZE, SECTION_SIZE, 255, 255, 255, 255);
        glyph = 0;
    }
    draw_text(buf, SECTION_X + 3, y + 2, menu_sections[i].icon, glyph, glyph, glyph, 255);
}

void draw_element_menu(uint32_t* buf, int section, int& sl, int& sr, int buttons_now, int buttons_before,
                       int mouse_x, int mouse_y) {
    // section indexes menu_sections below, so a value out of range has to leave before anything is
    // drawn.
    if (section < 0 || section >= MENU_SECTION_COUNT) return;
    const int mx = mouse_x / screen_scale;
    const int my = mouse_y / screen_scale;
    int items[MENU_ITEMS_MAX];
    const int count = menu_items(section, items);
    int hovered = -1;

    for_each_slot(count, [&](int k, int x, int y) {
        const int item = items[k];
        draw_tool_icon(buf, x, y, item, item_colour(section, item));
        // The face spans columns x+1..x+26 and rows y+1..y+14; the frame lies one
        // pixel outside it.
        const bool under = mx >= x + 1 && mx < x + 1 + ITEM_W && my >= y && my < y + 15;
        // The pass in which a press begins still has buttons_before at 0, so it both hovers and
        // selects. While the button stays down nothing is hovered, so a press begun elsewhere and
        // dragged onto an item picks nothing.
        if (buttons_before == 0 && under) {
            hovered = item;
            draw_rect(buf, x - 1, y - 1, 29, 17, 255, 0, 0, 255);
        } else if (item == sl) {
            // sl is tested before sr, so an item held by both buttons gets the red frame, not the
            // blue one.
            draw_rect(buf, x - 1, y - 1, 29, 17, 255, 0, 0, 255);
        } else if (item == sr) {
            draw_rect(buf, x - 1, y - 1, 29, 17, 0, 0, 255, 255);
        }
    });

    // Without a hovered item the line falls back to the section's name; subtracting the text width
    // keeps its right end fixed.
    const char* text = hovered < 0 ? menu_sections[section].name : item_description(section, hovered);
    draw_text(buf, DESCRIPTION_RIGHT - text_width(text), DESCRIPTION_Y, text, 255, 255, 255, 255);

    if (hovered < 0) return;
    // The masks are compared for equality, so pressing both buttons at once changes neither
    // choice.
    if (buttons_now == MOUSE_LEFT) sl = hovered;
    if (buttons_now == MOUSE_RIGHT) sr = hovered;
}

int section_under(int mouse_x, int mouse_y) {
    const int x = mouse_x / screen_scale, y = mouse_y / screen_scale;
    if (mouse_x < 0 || mouse_y < 0 || x < SECTION_X || x > SECTION_X + SECTION_SIZE) return -1;
    for (int i = 0; i < MENU_SECTION_COUNT; ++i) {
        const int top = SECTION_Y + SECTION_STEP * i;
        // Both edges count, which makes a button 15 rows high in a step of 16: button 0 covers
        // rows 264 to 278, button 1 starts at 280, and row 279 belongs to none.
        if (y >= top && y <= top + SECTION_SIZE) return i;
    }
    return -1;
}

void element_menu_step(uint32_t* buf) {
    // The buttons are drawn before the hover test, so after a change of section the white
    // highlight follows one pass later than the item band.
    for (int i = 0; i < MENU_SECTION_COUNT; ++i) draw_section_button(buf, i, ui.menu_section);
    // Requiring no button held keeps the section from changing while the mouse is dragged across
    // the buttons.
    if (ui.buttons_now == 0) {
        const int i = section_under(ui.window_x, ui.window_y);
        if (i >= 0) ui.menu_section = i;
    }
    draw_element_menu(buf, ui.menu_section, ui.sl, ui.sr, ui.buttons_now, ui.buttons_before, ui.window_x,
                      ui.window_y);
}
