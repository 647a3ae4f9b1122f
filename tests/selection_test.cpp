// Area selection, the clipboard and placing, driven the way the main loop drives them:
// one step per pass with the cursor in world pixels and the button masks.
#include "edit/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "edit/area_draw.h"
#include "edit/brush.h"
#include "edit/clipboard.h"
#include "edit/placing.h"
#include "framebuffer_fixture.h"
#include "gfx/font.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "store/save.h"

namespace {

// Button masks are bit sets, so LEFT | RIGHT is 5; the value 2 used further down is the middle
// button.
constexpr int LEFT = 1;
constexpr int RIGHT = 4;

// The world, the selection, the clipboard and the pending placement are global state that outlives
// a test, so SetUp puts all four back to empty. Steps in one test depend on each other: what a
// selection copies is what a later paste places.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        selection_reset();
        clipboard_reset();
        placing_drop();
    }
    void TearDown() override {
        clipboard_reset();
        placing_drop();
    }
};

// Particles whose pixel lies in the rectangle, and of them those of `type`.
int particles_in(int x, int y, int w, int h, int type = -1) {
    int n = 0;
    // Walks the particle array and not particle_map, so a particle that the map does not name,
    // under a wall or sharing a pixel, is counted too. A type of 0 marks a free slot.
    for (const Particle& p : particles) {
        if (p.type == 0) continue;
        // Positions are fractional, and to_pixel gives the pixel they round to: an x of 29.8
        // counts as pixel 30.
        const int px = to_pixel(p.x), py = to_pixel(p.y);
        if (px >= x && px < x + w && py >= y && py < y + h && (type < 0 || p.type == type)) ++n;
    }
    return n;
}

// Takes cells, not pixels: a cell is 4 x 4 pixels, and wall_map is indexed row first. Any nonzero
// value counts, whatever the kind of wall.
int walls_in_cells(int cx, int cy, int cw, int ch) {
    int n = 0;
    for (int y = cy; y < cy + ch; ++y)
        for (int x = cx; x < cx + cw; ++x) n += wall_map[y][x] != 0;
    return n;
}

// A press at (x0, y0), a drag to (x1, y1) and the release there.
void select_by_drag(int purpose, int x0, int y0, int x1, int y1) {
    // The step without a button leaves the selection waiting under the cursor, the press fixes the
    // start cell, the third step stretches the rectangle, and the release carries out the purpose.
    // The end point rounds to the nearer cell edge, so a drag from 41 to 50 covers cells 10 to 12.
    selection_start(purpose);
    selection_step(x0, y0, 0);
    selection_step(x0, y0, LEFT);
    selection_step(x1, y1, LEFT);
    selection_step(x1, y1, 0);
}

// A left click while placing: the press, then the release.
void click_to_place(int x, int y) {
    // The last two arguments are the buttons held and the buttons just released. The area is
    // placed by the release, so both steps are needed to act as a real click does.
    placing_step(x, y, LEFT, 0);
    placing_step(x, y, 0, LEFT);
}

// The start is rounded down to its cell, the end to the nearer cell edge. For the drag from (50,
// 30) to (69, 45): 50 / 4 gives column 12 and 69 / 4 = 17.25 gives edge 17, so 5 columns; 30 / 4
// gives row 7 and 45 / 4 = 11.25 gives edge 11, so 4 rows. Ends past the world are held to 153 x
// 96 cells, and a size never drops below 1.
TEST_F(SelectionTest, DraggedRectangleInCells) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;  // press and release, world pixels (the cursor may be past the world)
        CellRect expected;
    } cases[] = {
        {"a click selects the one cell under the cursor", 50, 30, 50, 30, {12, 7, 1, 1}},
        {"drag right and down, rounded to the nearer cell edge", 50, 30, 69, 45, {12, 7, 5, 4}},
        {"drag left of and above the start gives one cell", 300, 200, 10, 5, {75, 50, 1, 1}},
        {"from column 150 to the far right of the screen: 3 columns", 600, 10, 625, 10, {150, 2, 3, 1}},
        {"from row 90 to the bottom of the toolbar: 6 rows", 10, 360, 10, 423, {2, 90, 1, 6}},
        {"a press right of the world starts in the last column", 620, 390, 625, 423, {152, 95, 1, 1}},
        {"the whole world", 0, 0, 612, 384, {0, 0, 153, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection_start(SELECT_COPY);
        selection_step(c.x0, c.y0, 0);
        selection_step(c.x0, c.y0, LEFT);
        ASSERT_EQ(selection_state, SELECTION_DRAGGING);
        selection_step(c.x1, c.y1, LEFT);
        EXPECT_EQ(selection_rect.x0, c.expected.x0);
        EXPECT_EQ(selection_rect.y0, c.expected.y0);
        EXPECT_EQ(selection_rect.w, c.expected.w);
        EXPECT_EQ(selection_rect.h, c.expected.h);

        // The release copies exactly that rectangle and ends the selection.
        selection_step(c.x1, c.y1, 0);
        EXPECT_EQ(selection_state, SELECTION_NONE);
        // Finishing a selection also puts the purpose back to SELECT_STAMP, so a copy does not
        // carry over to the next selection.
        EXPECT_EQ(selection_purpose, SELECT_STAMP);
        ASSERT_EQ(clip_present, 1);
        // The clipboard is not reset between the cases, so the size read back from its bytes is
        // what ties it to this rectangle. 5 x 4 cells must come back as 20 x 16 pixels.
        const SavePreview copy = save_preview(clip_data.data(), clip_data.size());
        EXPECT_EQ(copy.width, 4 * c.expected.w);
        EXPECT_EQ(copy.height, 4 * c.expected.h);
    }
}

TEST_F(SelectionTest, WaitingFollowsTheCursorAndARightPressCancels) {
    selection_start(SELECT_CUT);
    // While waiting, the rectangle is the cell under the cursor: 101 / 4 gives column 25 and 77 /
    // 4 gives row 19.
    selection_step(101, 77, 0);
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    EXPECT_EQ(selection_rect.x0, 25);
    EXPECT_EQ(selection_rect.y0, 19);
    selection_step(9, 9, 2);  // the middle button neither starts nor cancels
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    // Both buttons in one step are neither a start nor a cancel; the selection reacts to exactly
    // one of them.
    selection_step(9, 9, LEFT | RIGHT);
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    selection_step(9, 9, RIGHT);
    EXPECT_EQ(selection_state, SELECTION_NONE);
    EXPECT_EQ(selection_purpose, SELECT_STAMP);
    EXPECT_EQ(clip_present, 0);
}

TEST_F(SelectionTest, SKeepsThePurposeOfAWaitingSelection) {
    selection_start(SELECT_CUT);
    // SELECT_STAMP is what a finished or cancelled selection leaves behind; starting again without
    // a purpose must not fall back to it here.
    selection_start_keep_purpose();
    EXPECT_EQ(selection_state, SELECTION_WAITING);
    EXPECT_EQ(selection_purpose, SELECT_CUT);
}

TEST_F(SelectionTest, NoSelectionStartsWhileAnAreaIsBeingPlaced) {
    ASSERT_TRUE(clipboard_copy(0, 0, 8, 8));
    // A successful paste does not write to the world yet, it only starts placing. From then on
    // both ways of starting a selection have to leave the state at SELECTION_NONE.
    ASSERT_TRUE(clipboard_paste());
    selection_start(SELECT_COPY);
    selection_start_keep_purpose();
    EXPECT_EQ(selection_state, SELECTION_NONE);
}

TEST_F(SelectionTest, CutRemovesEveryWallAndParticleOfTheSelectedCells) {
    // Cells 10..12 x 5..6 (pixels 40..51 x 20..27), with stuff on and around their edges.
    for (int x = 36; x < 56; ++x)
        for (int y = 16; y < 32; ++y)
            if ((x + y) % 3 == 0) create_particle(-1, x, y, x < 46 ? WATR : DUST);
    // The row runs one cell past the selection on either side, so cells 9 and 13 show whether the
    // cut stops at its edge. The walls are written after the particles, so some particles lie
    // under them and must be cut as well.
    for (int cx = 9; cx <= 13; ++cx) wall_map[6][cx] = WALL_SOLID;
    wall_map[5][10] = WALL_FAN;
    fan_vx[5][10] = 0.5f;
    air_pressure[5][11] = 3.0f;
    // The count outside is taken before the cut, as the total minus the inside, and compared with
    // the whole world afterwards.
    const int outside_before = particles_in(0, 0, SIM_W, SIM_H) - particles_in(40, 20, 12, 8);
    const int inside_before = particles_in(40, 20, 12, 8);
    ASSERT_GT(inside_before, 0);

    // Pixels 41 to 50 become columns 10 to 12, since 50 / 4 = 12.5 rounds up to edge 13; 21 to 26
    // become rows 5 and 6 in the same way. selection_rect can still be read after the release.
    select_by_drag(SELECT_CUT, 41, 21, 50, 26);
    ASSERT_EQ(selection_rect.w, 3);
    ASSERT_EQ(selection_rect.h, 2);

    EXPECT_EQ(particles_in(40, 20, 12, 8), 0);
    EXPECT_EQ(walls_in_cells(10, 5, 3, 2), 0);
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), outside_before);
    EXPECT_EQ(wall_map[6][9], WALL_SOLID);
    EXPECT_EQ(wall_map[6][13], WALL_SOLID);
    EXPECT_EQ(fan_vx[5][10], 0.5f);  // fan velocities and air are not cleared
    EXPECT_EQ(air_pressure[5][11], 3.0f);

    // What was cut is on the clipboard: pasting it back restores the count.
    ASSERT_TRUE(clipboard_paste());
    // The area is 12 x 8 pixels and is centred on the cursor: 46 - 6 = 40 and 24 - 4 = 20, exactly
    // where it was cut.
    placing_position(46, 24);
    EXPECT_EQ(place_x, 40);
    EXPECT_EQ(place_y, 20);
    click_to_place(46, 24);
    EXPECT_EQ(particles_in(40, 20, 12, 8), inside_before);
    // Four walls come back: the fan in cell (10, 5) and the solid cells 10 to 12 of row 6.
    EXPECT_EQ(walls_in_cells(10, 5, 3, 2), 4);
}

TEST_F(SelectionTest, ClearAreaKeepsSignsAndClipsToTheWorld) {
    sign_table[0].x = 5;
    sign_table[0].y = 5;
    sign_table[0].text[0] = 'a';
    create_particle(-1, 5, 5, DUST);
    create_particle(-1, 611, 383, DUST);
    wall_map[CELLS_Y - 1][CELLS_X - 1] = WALL_SOLID;
    // Position and size are in pixels. Of this rectangle only 0 to 19 lies in the world, and of
    // the next one only 600 to 611 x 370 to 383, which holds the last pixel and the last wall
    // cell. The sign at (5, 5) lies inside the cleared part.
    clear_area(-20, -20, 40, 40);
    clear_area(600, 370, 100, 100);
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), 0);
    EXPECT_EQ(wall_map[CELLS_Y - 1][CELLS_X - 1], 0);
    EXPECT_EQ(sign_table[0].text[0], 'a');
}

TEST_F(SelectionTest, ClearAreaAlsoRemovesParticlesTheMapDoesNotName) {
    // A particle under a wall cell the frame step has marked blocked, and two particles
    // rounding to one pixel (the map names only one of them).
    const int hidden = create_particle(-1, 21, 21, SAND);
    ASSERT_GE(hidden, 0);
    wall_map[5][5] = WALL_SOLID;
    for (int y = 20; y < 24; ++y)
        for (int x = 20; x < 24; ++x) particle_map[y][x] = PMAP_WALL;
    const int first = create_particle(-1, 30, 30, DUST);
    ASSERT_GE(first, 0);
    particles[first].x = 30.3f;
    const int second = create_particle(-1, 31, 30, DUST);
    ASSERT_GE(second, 0);
    particles[second].x = 29.8f;  // rounds to 30 too, the map still names it at 31
    // With this entry gone the map names the second particle nowhere, so clear_area can find it
    // only by its position in the particle array.
    particle_map[30][31] = 0;
    const int outside = create_particle(-1, 40, 40, DUST);

    clear_area(20, 20, 12, 12);
    EXPECT_EQ(particles[hidden].type, 0);
    EXPECT_EQ(particles[first].type, 0);
    EXPECT_EQ(particles[second].type, 0);
    EXPECT_EQ(particles[outside].type, DUST);
    EXPECT_EQ(wall_map[5][5], 0);
}

TEST_F(SelectionTest, PasteWithAnEmptyClipboardDoesNothing) {
    EXPECT_EQ(clipboard_paste(), 0);
    EXPECT_EQ(placing, 0);
    // A left release is what places an area, so without a placement it must change nothing.
    placing_step(100, 100, 0, LEFT);
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), 0);
}

TEST_F(SelectionTest, PastingTwicePlacesTwoCopiesAndKeepsTheClipboard) {
    // The grains at x 4 to 7 lie in the cell that gets the wall on the next line, so the copy has
    // to carry particles under walls too.
    for (int x = 0; x < 8; ++x) create_particle(-1, x, 3, SAND);
    wall_map[0][1] = WALL_SOLID;
    select_by_drag(SELECT_COPY, 0, 0, 6, 6);  // cells 0..1 x 0..1
    ASSERT_EQ(clip_present, 1);
    const std::vector<uint8_t> copied = clip_data;

    ASSERT_TRUE(clipboard_paste());
    click_to_place(204, 104);
    // Placing ends with the click, so the second copy needs a paste of its own.
    ASSERT_TRUE(clipboard_paste());
    click_to_place(404, 204);

    EXPECT_EQ(placing, 0);
    EXPECT_EQ(clip_data, copied);
    EXPECT_EQ(particles_in(200, 100, 8, 8, SAND), 8);
    EXPECT_EQ(particles_in(400, 200, 8, 8, SAND), 8);
    // 8 original grains plus 8 in each copy.
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H, SAND), 24);
    // The wall was in cell (1, 0) of the copy; placed at pixel (200, 100), which is cell (50, 25),
    // it lands in column 51.
    EXPECT_EQ(wall_map[25][51], WALL_SOLID);
    EXPECT_EQ(wall_map[50][101], WALL_SOLID);
}

TEST_F(SelectionTest, PlacementIsSnappedToCellsAndKeptInsideTheWorld) {
    struct Case {
        const char* name;
        int w, h, mx, my;
        int px, py;
    } cases[] = {
        {"centred on the cursor", 40, 20, 300, 200, 280, 192},
        {"rounded to the nearer cell", 40, 20, 301, 198, 280, 188},
        {"larger than half the world near the right edge ends at 612", 400, 100, 600, 50, 212, 0},
        {"near the bottom edge ends at 384", 20, 300, 100, 380, 92, 84},
        {"near the top-left corner starts at 0", 40, 40, 3, 1, 0, 0},
        {"the cursor off the world to the left", 8, 8, -30, -30, 0, 0},
        {"the whole world", 612, 384, 500, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // placing_position reads only the size of the loaded area, so the size is set directly and
        // no save is needed. For 40 x 20 at (300, 200) the corner is (280, 190), and 190 / 4 =
        // 47.5 rounds up to 48, giving 192. A width of 400 at 600 would start at 400, so it is
        // pulled back to 612 - 400 = 212.
        load_w = c.w;
        load_h = c.h;
        placing_position(c.mx, c.my);
        EXPECT_EQ(place_x, c.px);
        EXPECT_EQ(place_y, c.py);
    }
    // These are globals; a size left here would outlast the test with no area behind it.
    load_w = load_h = 0;
}

TEST_F(SelectionTest, ALargePasteNearTheRightEdgeIsShiftedToEndAt612) {
    for (int x = 0; x < 400; x += 4) create_particle(-1, x, 0, METL);
    create_particle(-1, 399, 99, DMND);
    ASSERT_TRUE(clipboard_copy(0, 0, 400, 100));
    // The clipboard holds its own bytes, so it survives the world being emptied, and everything
    // counted below comes from the paste.
    world_reset();
    ASSERT_TRUE(clipboard_paste());
    click_to_place(600, 380);
    EXPECT_EQ(particles_in(212, 284, 400, 100, METL), 100);
    // Shifted to (212, 284), the area's last pixel (399, 99) lands on (611, 383), the last pixel
    // of the world.
    ASSERT_TRUE(pmap_is_particle(particle_map[383][611]));
    EXPECT_EQ(pmap_type(particle_map[383][611]), DMND);
}

TEST_F(SelectionTest, RightReleaseDropsThePlacementWithoutTouchingTheWorld) {
    create_particle(-1, 2, 2, DUST);
    ASSERT_TRUE(clipboard_copy(0, 0, 4, 4));
    ASSERT_TRUE(clipboard_paste());
    placing_step(300, 300, RIGHT, 0);
    EXPECT_EQ(placing, 1);  // the press alone does nothing
    placing_step(300, 300, 0, RIGHT);
    EXPECT_EQ(placing, 0);
    EXPECT_TRUE(load_bytes.empty());
    EXPECT_TRUE(load_preview.empty());
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), 1);

    // A release of both buttons together neither pastes nor drops.
    ASSERT_TRUE(clipboard_paste());
    placing_step(300, 300, 0, LEFT | RIGHT);
    EXPECT_EQ(placing, 1);
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), 1);

    // The same clipboard comes back with a new paste.
    ASSERT_TRUE(clipboard_paste());
    click_to_place(300, 300);
    EXPECT_EQ(particles_in(0, 0, SIM_W, SIM_H), 2);
    // The 4 x 4 area is centred at 298, halfway between two cells, so the window covers both
    // neighbours.
    EXPECT_EQ(particles_in(296, 296, 8, 8), 1);
}

TEST_F(SelectionTest, AnAreaThatCannotBeDrawnIsNotPlaced) {
    // A refused start reports 0 and keeps none of the bytes, so no half-loaded area is left to be
    // placed.
    EXPECT_EQ(placing_start(std::vector<uint8_t>{'f', 'u', 'C', 0}), 0);
    EXPECT_EQ(placing, 0);
    EXPECT_TRUE(load_bytes.empty());
}

TEST_F(SelectionTest, DashedFrameMarksEverySecondBorderPixel) {
    GuardedFramebuffer fb(0);
    draw_dashed_frame(fb.pixels(), 10, 20, 8, 8);
    auto marked = [&](int x, int y) { return fb.at(x, y) != 0; };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(marked(10 + i, 20), i % 2 == 0) << i;
        EXPECT_EQ(marked(10 + i, 27), i % 2 == 0) << i;
    }
    // The corners belong to the two rows checked above, so the columns are checked only between
    // them.
    for (int j = 1; j < 7; ++j) {
        EXPECT_EQ(marked(10, 20 + j), j % 2 == 0) << j;
        EXPECT_EQ(marked(17, 20 + j), j % 2 == 0) << j;
    }
    EXPECT_FALSE(marked(11, 21));
    // Frames reaching out of the world draw only their part in it.
    draw_dashed_frame(fb.pixels(), -5, -5, 300, 389);
    // The dashes are counted from the frame's own corner, even when that lies outside: x 1 is
    // offset 6 from -5 and drawn, x 2 is offset 7 and not. The bottom row is -5 + 388 = 383.
    EXPECT_TRUE(marked(1, 383));
    EXPECT_FALSE(marked(2, 383));
    draw_dashed_frame(fb.pixels(), -5, -5, 700, 500);
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(SelectionTest, BlendedImageDarkensWithItsBlackPixelsAndClips) {
    GuardedFramebuffer fb(rgb(200, 200, 200));
    const std::vector<uint32_t> image = {rgb(255, 0, 0), 0, 0, rgb(0, 0, 255)};
    draw_image_blended(fb.pixels(), image.data(), 30, 40, 2, 2, 128);
    GuardedFramebuffer expected(rgb(200, 200, 200));
    // The expected picture is built pixel by pixel, black ones included: black is blended like any
    // other colour and not treated as transparent.
    blend_pixel(expected.pixels(), 30, 40, 255, 0, 0, 128);
    blend_pixel(expected.pixels(), 31, 40, 0, 0, 0, 128);
    blend_pixel(expected.pixels(), 30, 41, 0, 0, 0, 128);
    blend_pixel(expected.pixels(), 31, 41, 0, 0, 255, 128);
    EXPECT_TRUE(fb.same_pixels(expected));
    EXPECT_LT(fb.at(31, 40), rgb(200, 200, 200));

    const std::vector<uint32_t> big(100 * 100, rgb(9, 9, 9));
    // The first image runs past the far corner of the screen and the second past the near one. At
    // 255 the image replaces what is there, so both corner pixels must hold its exact colour.
    draw_image_blended(fb.pixels(), big.data(), 580, 380, 100, 100, 255);
    draw_image_blended(fb.pixels(), big.data(), -50, -50, 100, 100, 255);
    EXPECT_EQ(fb.at(625, 423), rgb(9, 9, 9));
    EXPECT_EQ(fb.at(0, 0), rgb(9, 9, 9));
    EXPECT_TRUE(fb.guards_intact());
}

TEST_F(SelectionTest, OverlaysFollowTheModes) {
    GuardedFramebuffer fb(0), blank(0);
    draw_placing_overlay(fb.pixels());
    draw_selection_overlay(fb.pixels());
    EXPECT_TRUE(fb.same_pixels(blank));

    selection_start(SELECT_COPY);
    selection_step(40, 40, 0);
    draw_selection_overlay(fb.pixels());
    // The waiting selection frames the cell at 40 to 43: offsets 0 and 2 along its border are
    // drawn, offset 1 is not.
    EXPECT_NE(fb.at(40, 40), 0u);
    EXPECT_NE(fb.at(42, 43), 0u);
    EXPECT_EQ(fb.at(41, 40), 0u);
    selection_reset();

    create_particle(-1, 1, 1, WATR);
    ASSERT_TRUE(clipboard_copy(0, 0, 4, 4));
    ASSERT_TRUE(clipboard_paste());
    placing_step(102, 102, 0, 0);
    GuardedFramebuffer placed(0);
    draw_placing_overlay(placed.pixels());
    // The area starts at 102 - 2 = 100, so the water from (1, 1) shows at (101, 101), inside the
    // frame, where only the picture of the area can have coloured it.
    EXPECT_NE(placed.at(101, 101), 0u);  // the water pixel, half blended
    EXPECT_NE(placed.at(100, 100), 0u);  // the frame's corner
}

}  // namespace
