// The keyboard and mouse commands through the main loop, driven by synthetic events:
// the wheel, picking, undo, the zoom, fan aiming, lines and boxes, the toolbar
// buttons, the keys and the sign tool's call point.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/mouse_actions.h"
#include "edit/brush.h"
#include "sim/particles.h"
#include "tests/gui/main_loop_fixture.h"

namespace {

using namespace test_input;

// Each test queues synthetic input with helpers such as press, motion and key_down, lets pass()
// take it through the main loop, then reads the global state: ui, the particle and wall maps, the
// air and fan fields, or pixels of the drawn frame. The grouping of events between passes matters,
// since a press and a release before one pass is a different case from a button held over several.
// Modifiers set with SDL_SetModState stay until changed, so tests clear them before going on to
// plain input. Tests that count particles mostly set paused first, so that the simulation does not
// disturb the numbers.
class CommandsTest : public MainLoopTest {};

// One row: the state before, the signed number of wheel steps, and the state wanted after. The
// factor is always 256 divided by the zoom size in whole numbers, so size 15 gives 17 and size 32
// gives 8.
struct WheelCase {
    const char* name;
    bool zoom_held;
    int zoom_size, radius;
    int steps;
    int want_zoom_size, want_factor, want_radius;
};

// The same wheel serves two settings, so each row also checks that the one not addressed keeps its
// value. The rows run into both ends of the radius, 0 and 16, and of the zoom size, 2 and 32.
TEST_F(CommandsTest, WheelChangesTheBrushRadiusOrWhileZoomingTheZoomSize) {
    const WheelCase cases[] = {
        {"three down at zoom size 2", true, 2, 2, -3, 2, 128, 2},
        {"zoom size stops at 32", true, 30, 2, 5, 32, 8, 2},
        {"zoom size one down", true, 16, 2, -1, 15, 17, 2},
        {"radius stops at 16", false, 16, 2, 20, 16, 16, 16},
        {"radius stops at 0", false, 16, 1, -3, 16, 16, 0},
        {"radius up", false, 16, 0, 4, 16, 16, 4},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_reset();
        ui.zoom_size = c.zoom_size;
        ui.zoom_factor = 256 / c.zoom_size;
        ui.brush_radius = c.radius;
        // The key goes down a pass before the wheel turns, so the loop is already choosing a zoom
        // when the steps arrive.
        if (c.zoom_held) key_down(SDLK_z, "z");
        pass();
        // Every step is an event of its own, but all of them are handled by the single pass below;
        // 20 steps up from radius 2 must stop at 16.
        for (int i = 0; i < std::abs(c.steps); ++i) wheel(c.steps > 0 ? 1 : -1);
        pass();
        EXPECT_EQ(ui.zoom_size, c.want_zoom_size);
        EXPECT_EQ(ui.zoom_factor, c.want_factor);
        EXPECT_EQ(ui.brush_radius, c.want_radius);
        // The pass has to use up the collected steps, or the next pass would apply them again.
        EXPECT_EQ(wheel_steps, 0);
        if (c.zoom_held) key_up(SDLK_z);
        pass();
    }
    // The bracket keys step like the wheel.
    ui_reset();
    // Three keys in one pass: two up and one down from the reset radius of 2 give 3, so no press
    // may be lost.
    key_down(SDLK_RIGHTBRACKET, "]");
    key_down(SDLK_RIGHTBRACKET, "]");
    key_down(SDLK_LEFTBRACKET, "[");
    pass();
    EXPECT_EQ(ui.brush_radius, 3);
}

TEST_F(CommandsTest, MiddleClickPicksTheElementUnderTheCursor) {
    // Paused, so the water stays at (200, 150) until the click.
    paused = 1;
    ASSERT_GE(create_particle(-1, 200, 150, WATR), 0);
    pass();

    press(300, 150, SDL_BUTTON_MIDDLE);  // empty space
    pass();
    release(300, 150, SDL_BUTTON_MIDDLE);
    pass();
    // A pick over empty space must leave an element in the left slot, not NONE, which would turn
    // the left button into an eraser.
    EXPECT_EQ(ui.sl, DUST);
    EXPECT_EQ(particle_count(), 1);

    press(200, 150, SDL_BUTTON_MIDDLE);
    pass();
    release(200, 150, SDL_BUTTON_MIDDLE);
    pass();
    EXPECT_EQ(ui.sl, WATR);
    EXPECT_EQ(ui.sr, NONE);
    EXPECT_EQ(particle_count(), 1) << "a pick paints nothing";
}

// The help text offers Alt+click for the same pick.
TEST_F(CommandsTest, AltClickPicksLikeTheMiddleButton) {
    paused = 1;
    ASSERT_GE(create_particle(-1, 200, 150, SAND), 0);
    pass();
    // The modifier is held over both the press and the release, so neither pass sees a plain left
    // click.
    SDL_SetModState(KMOD_LALT);
    press(200, 150, SDL_BUTTON_LEFT);
    pass();
    release(200, 150, SDL_BUTTON_LEFT);
    pass();
    // Without this the click at (300, 150) would be another pick and the last check would fail.
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(ui.sl, SAND);
    EXPECT_EQ(particle_count(), 1) << "a pick paints nothing";

    press(300, 150, SDL_BUTTON_LEFT);  // without Alt the left button paints again
    pass();
    release(300, 150, SDL_BUTTON_LEFT);
    pass();
    EXPECT_GT(particle_count(), 1);
}

// Only queues the key: the undo happens in the caller's next pass. Ctrl stays set and Z stays down
// afterwards, so a test that goes on with other input must clear the modifier and, before using Z
// again, send key_up.
void press_ctrl_z() {
    SDL_SetModState(KMOD_LCTRL);
    key_down(SDLK_z);
}

// The world is filled directly, not by a mouse stroke, so no snapshot of it is taken. Undo then
// goes back to the empty world, walls and air pressure included.
TEST_F(CommandsTest, UndoBeforeAnyStrokeEmptiesTheWorld) {
    paused = 1;
    paint_brush(100, 100, 4, METL);
    wall_map[10][10] = WALL_SOLID;
    air_pressure[5][5] = 3.0f;
    pass();
    ASSERT_GT(particle_count(), 0);

    press_ctrl_z();
    pass();
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(wall_map[10][10], 0);
    EXPECT_EQ(air_pressure[5][5], 0.0f);
    EXPECT_EQ(pmap_type(particle_map[100][100]), 0);
    // The free list is whole again: the next creation takes slot 0, then 1.
    SDL_SetModState(KMOD_NONE);
    // Slot numbers show the order of the free list: a list left over from before the undo would
    // hand out other slots than 0 and 1.
    EXPECT_EQ(create_particle(-1, 300, 300, METL), 0);
    EXPECT_EQ(create_particle(-1, 301, 300, METL), 1);
}

// The snapshot is taken when a freehand stroke starts, so it holds the world without that stroke.
// There is one level: undoing twice leads to the same state, not one stroke further back.
TEST_F(CommandsTest, UndoGoesBackToTheStartOfTheLastFreehandStroke) {
    paused = 1;
    ui.sl = METL;
    press(100, 100);
    pass();
    release(100, 100);
    pass();
    press(200, 200);
    pass();
    release(200, 200);
    pass();
    // A radius-2 disc covers rows of 1, 3, 5, 3 and 1 pixels, 13 in all, and the two discs do not
    // overlap.
    ASSERT_EQ(particle_count(), 26);

    press_ctrl_z();
    pass();
    EXPECT_EQ(particle_count(), 13);
    EXPECT_EQ(pmap_type(particle_map[100][100]), METL);
    EXPECT_EQ(pmap_type(particle_map[200][200]), 0);

    // Lines take no snapshot: undo after a line goes back to the start of the last
    // freehand stroke again.
    SDL_SetModState(KMOD_LSHIFT);
    // Z is still down from the first undo; releasing it makes the later press_ctrl_z a fresh
    // press.
    key_up(SDLK_z);
    press(300, 50);
    pass();
    motion(340, 50);
    pass();
    release(340, 50);
    pass();
    ASSERT_GT(particle_count(), 13);
    press_ctrl_z();
    pass();
    // The line is gone and the first disc is back, which also shows that the first undo did not
    // use up the snapshot.
    EXPECT_EQ(particle_count(), 13);
    EXPECT_EQ(pmap_type(particle_map[100][100]), METL);
    EXPECT_EQ(pmap_type(particle_map[50][320]), 0);
}

// A fill in the same pass as the undo creates particles before the next frame step;
// they must take free slots, not the slots of the particles the undo brought back.
TEST_F(CommandsTest, CreationsRightAfterAnUndoLeaveTheRestoredParticlesAlone) {
    paused = 1;
    // A closed 10 x 10 box of solid walls to fill.
    for (int c = 60; c <= 63; ++c)
        wall_map[60][c] = wall_map[63][c] = wall_map[c][60] = wall_map[c][63] = WALL_SOLID;
    ui.sl = METL;
    press(100, 100);  // 13 particles
    pass();
    release(100, 100);
    pass();
    ui.sr = NONE;  // the eraser: a stroke whose snapshot still holds the 13
    press(100, 100, SDL_BUTTON_RIGHT);
    pass();
    release(100, 100, SDL_BUTTON_RIGHT);
    pass();
    // One more pass after the release before the world is checked for being empty.
    pass();
    ASSERT_EQ(particle_count(), 0);

    // Both modifiers serve two commands in one pass: Ctrl with Z undoes, and Ctrl with Shift turns
    // the click into a fill.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LSHIFT));
    key_down(SDLK_z);
    press(249, 249);  // inside the box: Ctrl+Shift fills
    pass();
    // Pixel 249 lies in cell 62, as a cell is 4 pixels wide. The walls enclose cells 61 and 62
    // each way, so the fill covers 8 x 8 = 64 pixels, on top of the 13 restored ones.
    EXPECT_EQ(particle_count(METL), 13 + 64);
    // The total alone could hide an overwritten slot. So each map entry around (100, 100) is
    // followed to its particle, which must lie on that same pixel; a slot reused by the fill would
    // hold a position inside the box.
    int intact = 0;
    for (int y = 98; y <= 102; ++y) {
        for (int x = 98; x <= 102; ++x) {
            const uint32_t v = particle_map[y][x];
            if (!pmap_is_particle(v)) continue;
            const Particle& p = particles[pmap_index(v)];
            intact += p.type == METL && to_pixel(p.x) == x && to_pixel(p.y) == y;
        }
    }
    EXPECT_EQ(intact, 13);
}

// Holds the zoom key over (x, y) and clicks there: the zoom is fixed.
void fix_zoom_at(int x, int y) {
    // Z stays down on return. The caller runs the pass, sends the click that fixes the zoom, and
    // releases the key.
    key_down(SDLK_z, "z");
    motion(x, y);
}

// Walks through the states: holding Z chooses, releasing the mouse button fixes, and pressing Z
// again goes back to choosing. Letting go of Z while choosing turns the zoom off unless a click
// has fixed it.
TEST_F(CommandsTest, ZoomIsChosenFixedAndReleased) {
    fix_zoom_at(100, 100);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_CHOOSING);
    // The 16-pixel square is centred on the cursor: 100 - 8 = 92. With the cursor on the left, the
    // 256-pixel window sits at the right edge, 612 - 256 = 356.
    EXPECT_EQ(ui.zoom_src_x, 92);
    EXPECT_EQ(ui.zoom_src_y, 92);
    EXPECT_EQ(ui.zoom_win_x, 612 - 256);
    EXPECT_EQ(ui.zoom_win_y, 0);

    motion(610, 380);  // the square stays inside the world; the window moves left
    pass();
    // Centring would give 610 - 8 = 602 and 380 - 8 = 372, so both are held back to 596 and 368,
    // the last places where the square fits.
    EXPECT_EQ(ui.zoom_src_x, 612 - 16);
    EXPECT_EQ(ui.zoom_src_y, 384 - 16);
    EXPECT_EQ(ui.zoom_win_x, 0);

    press(610, 380);
    pass();
    // The press alone does not fix the zoom; the state changes with the release below.
    EXPECT_EQ(ui.zoom_state, ZOOM_CHOOSING);
    EXPECT_EQ(particle_count(), 0) << "a click while choosing paints nothing";
    release(610, 380);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_FIXED);
    key_up(SDLK_z);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_FIXED);

    // Ctrl+Z is undo, not the zoom key.
    press_ctrl_z();
    pass();
    // This release belongs to the Z of the undo, and it must not switch the fixed zoom off either.
    key_up(SDLK_z);
    SDL_SetModState(KMOD_NONE);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_FIXED);

    key_down(SDLK_z, "z");
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_CHOOSING);
    key_up(SDLK_z);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_OFF);

    // Releasing the key before any click turns it off too.
    key_down(SDLK_z, "z");
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_CHOOSING);
    key_up(SDLK_z);
    pass();
    EXPECT_EQ(ui.zoom_state, ZOOM_OFF);
}

// Covers both directions of the mapping: world to window for the drawn pixels, and window to world
// for the mouse. The square starts at (92, 92) and each of its pixels takes 16 screen pixels.
TEST_F(CommandsTest, WithTheZoomFixedPaintingOverItsWindowPaintsTheMagnifiedPoint) {
    paused = 1;
    ASSERT_GE(create_particle(-1, 95, 96, METL), 0);
    fix_zoom_at(100, 100);
    pass();
    press(100, 100);
    pass();
    release(100, 100);
    pass();
    key_up(SDLK_z);
    pass();
    ASSERT_EQ(ui.zoom_state, ZOOM_FIXED);
    // The coordinates below are worked out from this window position, so the test stops here if it
    // differs.
    ASSERT_EQ(ui.zoom_win_x, 356);

    // The window shows METL's pixel (95, 96) = square pixel (3, 4) as a 15 x 15 block
    // on a black grid, inside a black and a grey frame.
    const int bx = 356 + 3 * 16, by = 4 * 16;
    EXPECT_EQ(pixel(bx, by), elements[METL].colour);
    EXPECT_EQ(pixel(bx + 14, by + 14), elements[METL].colour);
    EXPECT_EQ(pixel(bx + 15, by + 7), 0u);
    EXPECT_EQ(pixel(bx + 7, by + 15), 0u);
    EXPECT_EQ(pixel(354, 100), 0xC0C0C0u);
    EXPECT_EQ(pixel(355, 100), 0u);

    // Square pixel (5, 7) is world (97, 99).
    ui.sl = METL;
    ui.brush_radius = 0;
    // The 3 extra pixels put the click inside the block, not on its corner. Back again: (439 -
    // 356) / 16 = 5 and 115 / 16 = 7, and adding 92 gives (97, 99).
    const int wx = 356 + 5 * 16 + 3, wy = 7 * 16 + 3;
    press(wx, wy);
    pass();
    release(wx, wy);
    pass();
    EXPECT_EQ(pmap_type(particle_map[99][97]), METL);
    // The first particle and the new one: the click that fixed the zoom painted nothing, and
    // radius 0 paints one pixel.
    EXPECT_EQ(particle_count(), 2);
    EXPECT_EQ(mouse_x, 97);
    EXPECT_EQ(mouse_y, 99);
}

// The aim goes to the whole connected block of 3 x 6 fan cells, though the drag starts in just one
// of them. The lone fan and the solid neighbour show where the spread must stop.
TEST_F(CommandsTest, ShiftDragFromAFanWallAimsAllConnectedFans) {
    for (int cy = 20; cy <= 22; ++cy)
        for (int cx = 20; cx <= 25; ++cx) wall_map[cy][cx] = WALL_FAN;
    wall_map[40][40] = WALL_FAN;  // not connected
    wall_map[21][26] = WALL_SOLID;
    ui.sl = TOOL_FAN;
    SDL_SetModState(KMOD_LSHIFT);
    // Cell 21 each way, one pixel in from its corner, so the drag starts on a fan cell inside the
    // block.
    const int x0 = 21 * 4 + 1, y0 = 21 * 4 + 1;
    press(x0, y0);
    pass();
    // Both offsets count from the press point, not from the previous position. At 0.005 per pixel,
    // (40, -20) gives a velocity of (0.2, -0.1), and the second motion replaces it instead of
    // adding to it.
    for (const auto& [dx, dy] : {std::pair{40, -20}, std::pair{-12, 30}}) {
        SCOPED_TRACE(dx);
        motion(x0 + dx, y0 + dy);
        pass();
        for (int cy = 20; cy <= 22; ++cy) {
            for (int cx = 20; cx <= 25; ++cx) {
                EXPECT_EQ(wall_map[cy][cx], WALL_FAN);
                EXPECT_FLOAT_EQ(fan_vx[cy][cx], static_cast<float>(dx) * 0.005f);
                EXPECT_FLOAT_EQ(fan_vy[cy][cx], static_cast<float>(dy) * 0.005f);
            }
        }
        EXPECT_EQ(fan_vx[40][40], 0.0f);
        EXPECT_EQ(wall_map[21][26], WALL_SOLID);
    }
    release(x0 - 12, y0 + 30);
    pass();
    // Counts over the whole grid: no cell may be left holding the fill mark, and the fans are
    // still the 18 of the block plus the lone one.
    int fans = 0, marks = 0;
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx) {
            fans += wall_map[cy][cx] == WALL_FAN;
            marks += wall_map[cy][cx] == WALL_FILL_MARK;
        }
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(fans, 19) << "the release draws no fan line";
    EXPECT_FLOAT_EQ(fan_vx[21][21], -12 * 0.005f);
}

TEST_F(CommandsTest, ClearingTheWorldResetsItAndKeepsTheUndoSnapshot) {
    paused = 1;
    ui.sl = METL;
    press(100, 100);  // takes the snapshot of the empty world
    pass();
    release(100, 100);
    pass();
    // Taken by hand so that the snapshot differs from the empty world. Were the clear button to
    // replace or wipe it, the undo at the end would not bring back 13 particles.
    undo_take();  // now the snapshot holds the 13 particles
    sign_table[3].x = 5;
    std::snprintf(sign_table[3].text, sizeof sign_table[3].text, "hello");
    air_pressure[10][10] = 2.0f;
    air_vx[10][10] = 1.0f;
    air_vy[10][10] = -1.0f;
    fan_vx[11][11] = 0.5f;
    fan_vy[11][11] = 0.5f;
    wall_map[11][11] = WALL_FAN;
    wall_charge[12][12] = 9;
    compat_mode = 1;
    persist_buffer[1000] = 0x123456;
    glow_r[1][1] = glow_g[1][1] = glow_b[1][1] = 200;

    press(490, 415);
    pass();
    EXPECT_EQ(particle_count(), 0);
    // The free list starts at slot 0 and runs through the life field of the empty slots: slot 0
    // points to 1, and -1 in the last slot ends the list.
    EXPECT_EQ(free_head, 0);
    EXPECT_EQ(particles[0].life, 1);
    EXPECT_EQ(particles[MAX_PARTICLES - 1].life, -1);
    release(490, 415);
    pass();

    EXPECT_EQ(sign_table[3].text[0], 0);
    EXPECT_EQ(sign_table[3].x, 0);
    EXPECT_EQ(air_pressure[10][10], 0.0f);
    EXPECT_EQ(air_vx[10][10], 0.0f);
    EXPECT_EQ(air_vy[10][10], 0.0f);
    EXPECT_EQ(fan_vx[11][11], 0.0f);
    EXPECT_EQ(fan_vy[11][11], 0.0f);
    EXPECT_EQ(wall_map[11][11], 0);
    EXPECT_EQ(wall_charge[12][12], 0);
    EXPECT_EQ(compat_mode, 0);
    EXPECT_EQ(persist_buffer[1000], 0u);
    // The OR of the three channels is 0 only when each of them is 0.
    EXPECT_EQ(glow_r[1][1] | glow_g[1][1] | glow_b[1][1], 0);
    EXPECT_EQ(paused, 1) << "pause is not part of the world";

    int kept = 0;
    // Looks into the snapshot itself before the undo uses it, so a failure shows whether the
    // clearing or the restoring is at fault.
    for (const Particle& p : undo_particles) kept += p.type == METL;
    EXPECT_EQ(kept, 13);
    press_ctrl_z();
    pass();
    EXPECT_EQ(particle_count(METL), 13);
}

// One drag from (x0, y0) to (x1, y1). Both ends count, so x from 100 to 140 gives 41 particles.
// The box rows come to 66 + 22 + 12 = 100.
struct ShapeCase {
    const char* name;
    SDL_Keymod mods;
    Uint8 button;
    int x0, y0, x1, y1;
    int want;  // particles drawn on release
};

// Nothing may be created until the button is released; until then only a preview is drawn. The
// rows cover both Shift and both Ctrl keys, either button's tool, and a box whose end lies above
// and left of its start.
TEST_F(CommandsTest, ShiftDragDrawsALineAndCtrlDragABoxOnRelease) {
    const ShapeCase cases[] = {
        {"line", KMOD_LSHIFT, SDL_BUTTON_LEFT, 100, 100, 140, 100, 41},
        {"line with the right button's tool", KMOD_RSHIFT, SDL_BUTTON_RIGHT, 100, 150, 100, 170, 21},
        {"box", KMOD_LCTRL, SDL_BUTTON_LEFT, 200, 200, 210, 205, 11 * 6 + 2 * 11 + 2 * 6},
        {"box dragged up and left", KMOD_RCTRL, SDL_BUTTON_LEFT, 210, 205, 200, 200, 11 * 6 + 2 * 11 + 2 * 6},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The resets come first, because they would undo the settings made below, such as the
        // pause.
        world_reset();
        ui_reset();
        ui.help_timer = 0;  // the help text would cover the preview
        paused = 1;
        ui.sl = METL;
        ui.sr = GLAS;
        ui.brush_radius = 0;
        const int tool = c.button == SDL_BUTTON_LEFT ? METL : GLAS;
        SDL_SetModState(c.mods);
        press(c.x0, c.y0, c.button);
        pass();
        motion(c.x1, c.y1);
        pass();
        EXPECT_EQ(particle_count(), 0) << "only a preview while dragging";
        // The preview: light pixels on the black world along the first side (a box's
        // corners lie on two sides and are flipped twice).
        EXPECT_EQ(pixel((c.x0 + c.x1) / 2, c.y0), 0xC0C0C0u);
        release(c.x1, c.y1, c.button);
        pass();
        EXPECT_EQ(particle_count(tool), c.want);
        EXPECT_EQ(particle_count(), c.want);
        // The end point of the drag belongs to the shape, and the tool used last is the one of the
        // button that drew it.
        EXPECT_EQ(pmap_type(particle_map[c.y1][c.x1]), tool);
        EXPECT_EQ(ui.current_tool, tool);
        SDL_SetModState(KMOD_NONE);
    }
}

TEST_F(CommandsTest, FreehandStrokeFollowsTheCursor) {
    paused = 1;
    ui.sl = METL;
    ui.brush_radius = 0;
    press(100, 100);
    pass();
    motion(120, 100);
    pass();
    motion(120, 110);
    pass();
    release(120, 110);
    pass();
    // The first leg covers x from 100 to 120, 21 pixels. The second adds y from 101 to 110, 10
    // more, as the corner is already taken.
    EXPECT_EQ(particle_count(), 21 + 10);
    // The cursor was never reported at this pixel: it is filled because the stroke joins the
    // positions of successive passes.
    EXPECT_EQ(pmap_type(particle_map[105][120]), METL);
}

TEST_F(CommandsTest, CtrlShiftClickFillsExceptForTheMarkerAndAirTools) {
    for (int c = 60; c <= 63; ++c)
        wall_map[60][c] = wall_map[63][c] = wall_map[c][60] = wall_map[c][63] = WALL_SOLID;
    paused = 1;
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LSHIFT));
    // With these tools the click must leave the cell under it without a wall and without pressure.
    for (int tool : {TOOL_STREAM, TOOL_AIR, TOOL_HEAT, TOOL_COOL, TOOL_VAC}) {
        ui.sl = tool;
        press(249, 249);
        pass();
        release(249, 249);
        pass();
        EXPECT_EQ(wall_map[62][62], 0) << tool;
        EXPECT_EQ(air_pressure[62][62], 0.0f) << tool;
    }
    // The same click with an element fills the 8 x 8 pixels inside the walls, which shows that the
    // earlier clicks did nothing because of the tool, not the place.
    ui.sl = METL;
    press(249, 249);
    pass();
    release(249, 249);
    pass();
    EXPECT_EQ(particle_count(METL), 64);
}

TEST_F(CommandsTest, BrushOutlineFollowsTheCursorAndPublishesIt) {
    motion(200, 100);
    pass();
    EXPECT_EQ(mouse_x, 200);
    EXPECT_EQ(mouse_y, 100);
    EXPECT_EQ(pixel(202, 100), 0xC0C0C0u) << "radius-2 disc edge";
    EXPECT_EQ(pixel(200, 100), 0u);

    // The window is opened again so that the new scale applies; the published position must still
    // be in world pixels.
    video_close();
    screen_scale = 2;
    video_open();
    motion(150, 80);  // window (300, 160)
    pass();
    EXPECT_EQ(mouse_x, 150);
    EXPECT_EQ(mouse_y, 80);
}

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    const char* text;
    SDL_Keymod mods;
    int display_mode, paused, show_hud, help_timer;
};

// Digit n selects mode n - 1, from a mode of 3 after the resets. The Shift row carries the text
// "%" and must still select mode 4, so the choice goes by the key and not by the typed character.
TEST_F(CommandsTest, KeysChangeTheDisplayModePauseAndHud) {
    // The help timer after the pass: 2047 or, cut by the key, 50, less the one frame
    // the pass showed the help.
    const KeyCase cases[] = {
        {"1", SDLK_1, "1", KMOD_NONE, 0, 0, 1, 2046},
        {"7", SDLK_7, "7", KMOD_NONE, 6, 0, 1, 2046},
        {"5 with Shift", SDLK_5, "%", KMOD_LSHIFT, 4, 0, 1, 2046},
        {"c", SDLK_c, "c", KMOD_NONE, 4, 0, 1, 49},
        {"Ctrl+C is not the mode key", SDLK_c, "", KMOD_LCTRL, 3, 0, 1, 2046},
        {"Space", SDLK_SPACE, " ", KMOD_NONE, 3, 1, 1, 2046},
        {"h", SDLK_h, "h", KMOD_NONE, 3, 0, 0, 2046},
        {"s", SDLK_s, "s", KMOD_NONE, 3, 0, 1, 49},
        {"l", SDLK_l, "l", KMOD_NONE, 3, 0, 1, 49},
        {"k", SDLK_k, "k", KMOD_NONE, 3, 0, 1, 49},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        world_reset();
        ui_reset();
        // Set for each row, so that the row for h, which turns the HUD off, has a known start and
        // does not affect the next one.
        show_hud = 1;
        SDL_SetModState(c.mods);
        key_down(c.key, c.text);
        pass();
        EXPECT_EQ(display_mode, c.display_mode);
        EXPECT_EQ(paused, c.paused);
        EXPECT_EQ(show_hud, c.show_hud);
        EXPECT_EQ(ui.help_timer, c.help_timer);
        key_up(c.key);
        SDL_SetModState(KMOD_NONE);
        pass();
    }
    // c steps round the seven modes.
    world_reset();
    display_mode = 6;
    key_down(SDLK_c, "c");
    pass();
    EXPECT_EQ(display_mode, 0);
}

TEST_F(CommandsTest, PDumpsTheWorldArea) {
    paused = 1;
    ASSERT_GE(create_particle(-1, 10, 20, METL), 0);
    // Row 415 is below the world's 384 rows, so the dump shows the particle without an outline
    // drawn over it.
    motion(400, 415);  // the brush outline off the world
    pass();
    key_down(SDLK_p, "p");
    pass();
    std::ifstream in("frame0000.ppm", std::ios::binary);
    ASSERT_TRUE(in) << "no frame dump";
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Skips the single whitespace byte that ends a PPM header. Formatted input stops in front of
    // it, and without this every colour byte would be read one place off.
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, 612);
    EXPECT_EQ(h, 384);
    EXPECT_EQ(maxval, 255);
    std::vector<unsigned char> rgb(612 * 384 * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A file with fewer than 612 * 384 * 3 = 705024 pixel bytes makes the read fail here.
    ASSERT_TRUE(in);
    // Rows are stored top to bottom with three bytes a pixel, red first: (20 * 612 + 10) * 3 =
    // 36750 for the pixel (10, 20).
    const size_t at = (20 * 612 + 10) * 3;
    const uint32_t colour = elements[METL].colour;
    EXPECT_EQ(rgb[at], colour >> 16);
    EXPECT_EQ(rgb[at + 1], (colour >> 8) & 0xFF);
    EXPECT_EQ(rgb[at + 2], colour & 0xFF);
}

struct ToolbarCase {
    const char* name;
    int x;
    Uint8 button;
    int compat_mode, paused, display_mode;
};

// The button acts on the press alone. Were it to act on every pass while held, the display mode
// would move on from 3 by more than the one step wanted.
TEST_F(CommandsTest, ToolbarButtonsActOncePerPress) {
    const ToolbarCase cases[] = {
        {"compatibility mode", 474, SDL_BUTTON_LEFT, 1, 0, 3},
        {"compatibility mode, left edge", 467, SDL_BUTTON_LEFT, 1, 0, 3},
        {"pause", 617, SDL_BUTTON_LEFT, 0, 1, 3},
        {"pause, right edge", 625, SDL_BUTTON_RIGHT, 0, 1, 3},
        {"display mode forward", 600, SDL_BUTTON_LEFT, 0, 0, 4},
        {"display mode back", 600, SDL_BUTTON_RIGHT, 0, 0, 2},
        {"between buttons", 608, SDL_BUTTON_LEFT, 0, 0, 3},
    };
    // Held over passes, or pressed and released before the pass reads the mouse.
    for (bool quick : {false, true}) {
        for (const ToolbarCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (quick ? ", quick click" : ", held"));
            world_reset();
            ui_reset();
            press(c.x, 415, c.button);
            // Both events are queued before the first pass, so the press must be noticed although
            // the button is already up again.
            if (quick) release(c.x, 415, c.button);
            pass();
            pass();
            pass();  // held, or released: nothing more
            EXPECT_EQ(compat_mode, c.compat_mode);
            EXPECT_EQ(paused, c.paused);
            EXPECT_EQ(display_mode, c.display_mode);
            // Any of these clicks, even the one between two buttons, cuts the help text short.
            EXPECT_LE(ui.help_timer, 50);
            if (!quick) release(c.x, 415, c.button);
            pass();
        }
    }
}

// The press and the release reach the loop together; the dab must neither be lost nor carry on in
// later passes.
TEST_F(CommandsTest, ADabWithinOnePassPaintsOnce) {
    paused = 1;
    ui.sl = METL;
    ui.brush_radius = 0;
    press(100, 100);
    release(100, 100);
    pass();
    EXPECT_EQ(particle_count(METL), 1);
    EXPECT_EQ(pmap_type(particle_map[100][100]), METL);
    pass();
    pass();
    EXPECT_EQ(particle_count(), 1) << "the dab does not go on";
}

// Entering the toolbar with the button held ends the stroke there. It must not count as a click on
// the button below the cursor, and the later release must not draw the pending line.
TEST_F(CommandsTest, DragIntoTheToolbarEndsTheStrokeWithoutAClick) {
    paused = 1;
    ui.sl = METL;
    SDL_SetModState(KMOD_LSHIFT);
    press(474, 300);
    pass();
    motion(474, 415);  // over the compatibility button, button still held
    pass();
    EXPECT_EQ(compat_mode, 0);
    EXPECT_EQ(ui.stroke_button, 0);
    release(474, 415);
    pass();
    EXPECT_EQ(particle_count(), 0) << "the line was dropped";
}

// The press is at x = 612, the first column right of the world, but a radius-8 brush there would
// reach back over the edge. Cell column 152, pixels 608 to 611, would then get walls in rows 75
// and 77.
TEST_F(CommandsTest, APressOnTheSectionButtonsStartsNoStroke) {
    paused = 1;
    ASSERT_GE(create_particle(-1, 300, 200, METL), 0);
    ui.sl = TOOL_WALL_SOLID;
    ui.brush_radius = 8;
    press(612, 300);
    pass();
    motion(617, 310);
    pass();
    release(617, 310);
    pass();
    EXPECT_EQ(wall_map[75][152], 0) << "the edge column";
    EXPECT_EQ(wall_map[77][152], 0);
    // The particle was created directly, so no snapshot holds it. Undo removes it; if the press
    // had started a stroke, its snapshot would bring the particle back and the count would be 1.
    press_ctrl_z();  // the snapshot is still the empty one
    pass();
    EXPECT_EQ(particle_count(), 0);
}

// Kept outside the test because the hook is a plain function pointer and cannot carry state of its
// own; the test clears it before use.
std::vector<std::pair<int, int>> sign_calls;
void record_sign_editor(uint32_t*, int x, int y) { sign_calls.emplace_back(x, y); }

TEST_F(CommandsTest, SignToolOpensTheSignEditorOnAFreshPressInTheWorld) {
    sign_calls.clear();
    auto* const editor = sign_editor_hook;
    sign_editor_hook = record_sign_editor;
    ui.sl = TOOL_SIGN;
    press(120, 80);
    pass();
    // Moving with the button held must not open the editor a second time.
    motion(130, 85);
    pass();
    release(130, 85);
    pass();
    press(300, 415);  // in the toolbar: not the world
    pass();
    release(300, 415);
    pass();
    // Put back before the ASSERT below, which leaves the test at once on failure and would
    // otherwise leave the recorder in place for later tests.
    sign_editor_hook = editor;
    ASSERT_EQ(sign_calls.size(), 1u);
    // The recorded point is where the button went down, not where the drag ended.
    EXPECT_EQ(sign_calls[0], std::make_pair(120, 80));
    EXPECT_EQ(particle_count(), 0);
    EXPECT_EQ(ui.current_tool, TOOL_SIGN);
}

}  // namespace
