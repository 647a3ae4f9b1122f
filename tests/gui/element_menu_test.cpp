// The element menu: item order and layout, hover and selection by synthetic mouse
// events through the main loop, the red and blue frames, the description line and the
// choice of section by resting the cursor on a section button.
#include "app/element_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/font.h"
#include "tests/gui/main_loop_fixture.h"

namespace {

using namespace test_input;

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr int DESCRIPTION_TOP = 375;
constexpr int WORLD_BOTTOM = SIM_H - 1;  // the line's rows inside the world: 375..383

struct Point {
    int x, y;
};

// The middle of the face of the k-th item.
Point face_centre(int k) {
    int x = 0, y = 0;
    menu_item_face(k, &x, &y);
    return {x + 13, y + 7};
}

// Bottom-left pixel of the frame around the k-th item (the frame runs one pixel
// outside the face; its top row lies under the description line).
uint32_t frame_pixel(const uint32_t* fb, int k) {
    int x = 0, y = 0;
    menu_item_face(k, &x, &y);
    return fb[(y + 15) * SCREEN_W + x - 2];
}

// The description rows inside the world, left of the section buttons, hold exactly
// `text` drawn right-aligned to x 598 (on the black of an empty world).
void expect_description(const uint32_t* fb, const char* text) {
    std::vector<uint32_t> want(SCREEN_W * SCREEN_H, 0);
    draw_text(want.data(), 598 - text_width(text), DESCRIPTION_TOP, text, 255, 255, 255, 255);
    int mismatches = 0;
    for (int y = DESCRIPTION_TOP; y <= WORLD_BOTTOM; ++y)
        for (int x = 0; x < 610; ++x) mismatches += fb[y * SCREEN_W + x] != want[y * SCREEN_W + x];
    EXPECT_EQ(mismatches, 0) << "description line differs from the text right-aligned at 598";
}

int item_index(int section, int item) {
    int items[MENU_ITEMS_MAX];
    const int n = menu_items(section, items);
    for (int k = 0; k < n; ++k)
        if (items[k] == item) return k;
    return -1;
}

TEST(MenuItemsTest, SectionsListTheirItemsInDrawingOrder) {
    count_menu_sections();
    int items[MENU_ITEMS_MAX];
    const int walls = menu_items(0, items);
    ASSERT_EQ(walls, 15);
    EXPECT_EQ(items[0], TOOL_WALL_CONDUCTIVE);
    EXPECT_EQ(items[13], TOOL_WALL_EHOLE);
    EXPECT_EQ(items[14], TOOL_WALL_GAS);

    const int special = menu_items(8, items);
    ASSERT_GE(special, 5);
    EXPECT_EQ(items[0], TOOL_AIR);
    EXPECT_EQ(items[1], TOOL_HEAT);
    EXPECT_EQ(items[2], TOOL_COOL);
    EXPECT_EQ(items[3], TOOL_VAC);
    EXPECT_EQ(items[4], NONE) << "the eraser is the first section-8 element";

    const int powders = menu_items(5, items);
    ASSERT_EQ(powders, 8);
    const int want[] = {DUST, STNE, SNOW, CNCT, SALT, BRMT, SAND, BGLA};
    for (int k = 0; k < powders; ++k) EXPECT_EQ(items[k], want[k]) << k;

    for (int s = 0; s < MENU_SECTION_COUNT; ++s) {
        EXPECT_EQ(menu_items(s, items), menu_sections[s].count) << "section " << s;
        EXPECT_LE(menu_sections[s].count, 17) << "one row of buttons";
    }
}

TEST(MenuItemsTest, ButtonsRunRightToLeftFrom572) {
    const int want_x[] = {573, 542, 511, 480};
    for (int k = 0; k < 4; ++k) {
        int x = 0, y = 0;
        menu_item_face(k, &x, &y);
        EXPECT_EQ(x, want_x[k]);
        EXPECT_EQ(y, 386);
    }
}

class ElementMenuTest : public MainLoopTest {};

TEST_F(ElementMenuTest, HoldingTheButtonOverTheMenuNeitherHighlightsNorSelects) {
    const int k = item_index(0, TOOL_STREAM);
    const Point p = face_centre(k);
    press(20, 392);  // the empty left end of the band
    pass();
    motion(p.x, p.y);
    pass();
    EXPECT_EQ(ui.sl, DUST);
    EXPECT_NE(frame_pixel(framebuffer, k), RED);
    expect_description(framebuffer, menu_sections[0].name);

    // Released over it: hovered from the pass after the release on, still not selected.
    release(p.x, p.y);
    pass();
    EXPECT_NE(frame_pixel(framebuffer, k), RED);
    pass();
    EXPECT_EQ(frame_pixel(framebuffer, k), RED);
    expect_description(framebuffer, wall_tool(TOOL_STREAM).description);
    EXPECT_EQ(ui.sl, DUST);

    // A press that starts on it selects it.
    press(p.x, p.y);
    pass();
    EXPECT_EQ(ui.sl, TOOL_STREAM);
    EXPECT_EQ(ui.sr, NONE);
}

struct PressCase {
    const char* name;
    std::vector<Uint8> buttons;
    int sl, sr;
};

TEST_F(ElementMenuTest, OnlyALoneLeftOrRightPressSelects) {
    const int k = item_index(0, TOOL_FAN);
    const Point p = face_centre(k);
    const PressCase cases[] = {
        {"left", {SDL_BUTTON_LEFT}, TOOL_FAN, NONE},
        {"right", {SDL_BUTTON_RIGHT}, DUST, TOOL_FAN},
        {"left and right (mask 5)", {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}, DUST, NONE},
        {"middle", {SDL_BUTTON_MIDDLE}, DUST, NONE},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_reset();
        motion(p.x, p.y);
        pass();
        for (Uint8 b : c.buttons) press(p.x, p.y, b);
        pass();
        pass();  // still held
        EXPECT_EQ(ui.sl, c.sl);
        EXPECT_EQ(ui.sr, c.sr);
        for (Uint8 b : c.buttons) release(p.x, p.y, b);
        pass();
    }
}

TEST_F(ElementMenuTest, AClickWithinOnePassSelectsLikeASlowOne) {
    const int k = item_index(0, TOOL_FAN);
    const Point p = face_centre(k);
    for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
        SCOPED_TRACE(static_cast<int>(b));
        ui_reset();
        motion(p.x, p.y);
        pass();
        press(p.x, p.y, b);
        release(p.x, p.y, b);
        pass();
        const bool left = b == SDL_BUTTON_LEFT;
        EXPECT_EQ(ui.sl, left ? static_cast<int>(TOOL_FAN) : static_cast<int>(DUST));
        EXPECT_EQ(ui.sr, left ? static_cast<int>(NONE) : static_cast<int>(TOOL_FAN));
        pass();
        EXPECT_EQ(mouse_state(nullptr, nullptr), 0) << "released in the next pass";
    }
}

TEST(ElementMenuDrawTest, FramesAreRedForTheLeftToolAndBlueForTheRight) {
    struct FrameCase {
        int sl, sr;
        uint32_t frame;
    };
    const FrameCase cases[] = {
        {TOOL_FAN, NONE, RED}, {DUST, TOOL_FAN, BLUE}, {TOOL_FAN, TOOL_FAN, RED},  // both: red
    };
    const int k = item_index(0, TOOL_FAN);
    for (const FrameCase& c : cases) {
        std::vector<uint32_t> fb(SCREEN_W * SCREEN_H, 0);
        int sl = c.sl, sr = c.sr;
        draw_element_menu(fb.data(), 0, sl, sr, 0, 0, 0, 0);
        EXPECT_EQ(frame_pixel(fb.data(), k), c.frame) << c.sl << " " << c.sr;
        EXPECT_EQ(frame_pixel(fb.data(), k + 1), 0u) << "its neighbour is not framed";
        EXPECT_EQ(sl, c.sl);
        EXPECT_EQ(sr, c.sr);
    }
}

TEST(ElementMenuDrawTest, DescriptionLineIsTheSectionNameRightAlignedAt598) {
    for (int s = 0; s < MENU_SECTION_COUNT; ++s) {
        SCOPED_TRACE(s);
        std::vector<uint32_t> fb(SCREEN_W * SCREEN_H, 0);
        int sl = DUST, sr = NONE;
        draw_element_menu(fb.data(), s, sl, sr, 0, 0, 0, 0);
        expect_description(fb.data(), menu_sections[s].name);
        // The text ends just left of x 598.
        int rightmost = -1;
        for (int y = DESCRIPTION_TOP; y <= WORLD_BOTTOM; ++y)
            for (int x = 0; x < 610; ++x)
                if (fb[y * SCREEN_W + x]) rightmost = std::max(rightmost, x);
        EXPECT_LE(rightmost, 598);
        EXPECT_GE(rightmost, 592);
    }
}

TEST_F(ElementMenuTest, SpecialSectionStartsWithTheAirAndHeatTools) {
    motion(617, 264 + 16 * 8 + 7);  // resting on section button 8
    pass();
    ASSERT_EQ(ui.menu_section, 8);

    const int tools[] = {TOOL_AIR, TOOL_HEAT, TOOL_COOL, TOOL_VAC};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Point p = face_centre(k);
        EXPECT_EQ(p.x, 572 - 31 * k + 14);
        motion(p.x, p.y);
        pass();
        expect_description(framebuffer, wall_tool(tools[k]).description);
        press(p.x, p.y);
        pass();
        EXPECT_EQ(ui.sl, tools[k]);
        release(p.x, p.y);
        pass();
    }
    // The first element after them, the eraser, shows its element description.
    const Point p = face_centre(4);
    motion(p.x, p.y);
    pass();
    expect_description(framebuffer, elements[NONE].description);
}

TEST_F(ElementMenuTest, RestingOnASectionButtonChoosesIt) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        video_close();
        screen_scale = scale;
        video_open();
        for (int s = 0; s < MENU_SECTION_COUNT; ++s) {
            // The corners of the button are inside it.
            motion(624, 278 + 16 * s);
            pass();
            EXPECT_EQ(ui.menu_section, s);
        }
        // Passing over a button with a button held changes nothing.
        press(300, 392);
        pass();
        motion(610, 264);
        pass();
        EXPECT_EQ(ui.menu_section, 8);
        release(610, 264);
        pass();
        EXPECT_EQ(ui.menu_section, 0);
        // Between two buttons: none.
        motion(617, 279);
        pass();
        EXPECT_EQ(ui.menu_section, 0);
    }
}

TEST_F(ElementMenuTest, PickedPowderIsDrawnWithTheLeftButton) {
    motion(617, 264 + 16 * 5 + 7);
    pass();
    const Point p = face_centre(item_index(5, SAND));
    motion(p.x, p.y);
    pass();
    press(p.x, p.y);
    pass();
    release(p.x, p.y);
    pass();
    ASSERT_EQ(ui.sl, SAND);
    paused = 1;
    press(300, 100);
    pass();
    release(300, 100);
    pass();
    EXPECT_EQ(pmap_type(particle_map[100][300]), SAND);
    EXPECT_EQ(particle_count(), particle_count(SAND));
    EXPECT_EQ(particle_count(), 13) << "a radius-2 disc";
}

}  // namespace
