// Brushes, lines and boxes, the eraser, and the outline and line previews.
#include "edit/brush.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"

namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Every test starts from world_reset() and an all-zero frame, because the maps and the particle
// pool are globals that would otherwise carry over from the test before. Tests paint through the
// brush functions, then read the maps back as sets of points. Comparing whole sets catches stray
// pixels as well as absent ones, while order of creation is checked separately through the slot
// numbers in particles.
class BrushTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        fb_.assign(SCREEN_W * SCREEN_H, 0);
    }

    // Pixels holding a particle, and cells holding a wall.
    static PointSet occupied_pixels() {
        // Any nonzero entry counts, so a pixel holding PMAP_WALL is included although it is no
        // particle.
        PointSet s;
        for (int y = 0; y < SIM_H; ++y)
            for (int x = 0; x < SIM_W; ++x)
                if (particle_map[y][x] != 0) s.insert({x, y});
        return s;
    }
    static PointSet wall_cells() {
        PointSet s;
        for (int cy = 0; cy < CELLS_Y; ++cy)
            for (int cx = 0; cx < CELLS_X; ++cx)
                if (wall_map[cy][cx] != 0) s.insert({cx, cy});
        return s;
    }
    // Both corners are inclusive: cell_square(10, 10, 10, 10) is one cell and cell_square(9, 9,
    // 11, 11) is nine.
    static PointSet cell_square(int cx0, int cy0, int cx1, int cy1) {
        PointSet s;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) s.insert({cx, cy});
        return s;
    }
    // Scans the whole screen rather than just the world, so a preview that strays into the menu
    // strip or the toolbar shows up in the comparison.
    PointSet lit_pixels() const {
        PointSet s;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (fb_[y * SCREEN_W + x] != 0) s.insert({x, y});
        return s;
    }

    // Row-major frame: pixel (x, y) is at y * SCREEN_W + x. Zero means undrawn to lit_pixels().
    std::vector<uint32_t> fb_;
};

// The points kept satisfy dx * dx + dy * dy <= 4, which gives rows of 1, 3, 5, 3 and 1 pixels, 13
// in all. The order matters because it decides which slot each particle gets.
TEST_F(BrushTest, DiscOfRadiusTwoIsCreatedRowByRow) {
    EXPECT_EQ(paint_brush(50, 60, 2, DUST), 1);
    const std::vector<Point> order = {{50, 58}, {49, 59}, {50, 59}, {51, 59}, {48, 60}, {49, 60}, {50, 60},
                                      {51, 60}, {52, 60}, {49, 61}, {50, 61}, {51, 61}, {50, 62}};
    // After a reset the slots are handed out from 0 upwards, so a free_head of 13 means exactly 13
    // were used and slot i holds the i-th particle created. The loop below relies on that.
    ASSERT_EQ(free_head, 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(particles[i].x, float(order[i].first)) << i;
        EXPECT_EQ(particles[i].y, float(order[i].second)) << i;
        EXPECT_EQ(particles[i].type, DUST);
    }
}

TEST_F(BrushTest, RadiusZeroIsOnePixel) {
    EXPECT_EQ(paint_brush(50, 60, 0, WATR), 1);
    EXPECT_EQ(occupied_pixels(), PointSet({{50, 60}}));
}

// The metal sits on the centre of a five-pixel disc. That one creation fails and turns the result
// into 0, yet the loop over the disc goes on and fills the other four, so five pixels are occupied
// in the end.
TEST_F(BrushTest, AFailedCreationIsReportedButTheRestIsPainted) {
    ASSERT_EQ(create_particle(-1, 50, 60, METL), 0);
    EXPECT_EQ(paint_brush(50, 60, 1, DUST), 0);
    EXPECT_EQ(occupied_pixels().size(), 5u);
    EXPECT_EQ(pmap_type(particle_map[60][50]), METL);
    // At the world's corner the points outside fail.
    EXPECT_EQ(paint_brush(0, 0, 1, DUST), 0);
    // Of the disc around (0, 0), the points (-1, 0) and (0, -1) are outside the world; these three
    // are inside and must be filled despite the result of 0.
    EXPECT_NE(particle_map[0][0], 0u);
    EXPECT_NE(particle_map[1][0], 0u);
    EXPECT_NE(particle_map[0][1], 0u);
}

TEST_F(BrushTest, PseudoToolsReportSuccess) {
    EXPECT_EQ(paint_brush(50, 60, 2, TOOL_AIR), 1);  // every creation returns -1
    // Pixel (50, 60) lies in cell (12, 15), as cells are 4 pixels wide: 50 / 4 = 12 and 60 / 4 =
    // 15. The map is indexed row first.
    EXPECT_GT(air_pressure[15][12], 0.0f);
    EXPECT_EQ(paint_brush(50, 60, 2, TOOL_HEAT), 1);
    // Still 0: neither tool took a particle slot.
    EXPECT_EQ(free_head, 0);
}

TEST_F(BrushTest, EraserRemovesTheDisc) {
    paint_brush(50, 60, 3, SAND);
    particle_map[60][52] = PMAP_WALL;  // not a particle: left alone
    EXPECT_EQ(paint_brush(50, 60, 1, NONE), 1);
    PointSet left = occupied_pixels();
    for (Point p : PointSet{{50, 59}, {49, 60}, {50, 60}, {51, 60}, {50, 61}}) EXPECT_EQ(left.count(p), 0u);
    EXPECT_EQ(particle_map[60][52], PMAP_WALL);
    // A disc of radius 3 has rows of 1, 5, 5, 7, 5, 5 and 1 pixels, 29 in all, and the eraser's
    // disc of radius 1 takes 5 of them.
    EXPECT_EQ(left.size(), 29u - 5u);
    // Removed in disc order, so the last one removed heads the free list.
    std::vector<int> chain;
    // Free slots are linked through their life field. The disc was created row by row, so the
    // erased pixels hold slots 8, 13, 14, 15 and 20. Each is pushed on the head as it is freed, so
    // they read back in reverse, followed by 29, the first slot never used. The limit of 6 stops
    // the walk before it runs on through the unused slots.
    for (int i = free_head; i != -1 && chain.size() < 6; i = particles[i].life) chain.push_back(i);
    EXPECT_EQ(chain, std::vector<int>({20, 15, 14, 13, 8, 29}));
}

TEST_F(BrushTest, ErasePixel) {
    ASSERT_EQ(create_particle(-1, 10, 10, DUST), 0);
    erase_pixel(10, 10);
    EXPECT_EQ(particle_map[10][10], 0u);
    EXPECT_EQ(particles[0].type, 0);
    EXPECT_EQ(free_head, 0);
    particle_map[11][11] = PMAP_WALL;
    erase_pixel(11, 11);
    EXPECT_EQ(particle_map[11][11], PMAP_WALL);
    // The world is 612 by 384 pixels, so these are one step past its left, right and bottom edges.
    erase_pixel(-1, 0);
    erase_pixel(612, 0);
    erase_pixel(0, 384);
}

TEST_F(BrushTest, WallSquares) {
    struct Case {
        int x, y, r;
        PointSet cells;
    };
    // The square has r / 4 + 1 cells on a side and starts r / 8 cells left of and above the
    // cursor's cell. For r = 7 that is 2 cells from cell 10; for r = 8 it is 3 cells from cell 9.
    // At (1, 2) with r = 8 it would span cells -1 to 1, and clipping leaves 0 and 1.
    const Case cases[] = {
        {41, 42, 0, cell_square(10, 10, 10, 10)},  // the cell of the pixel
        {41, 42, 3, cell_square(10, 10, 10, 10)},  // one cell
        {41, 42, 4, cell_square(10, 10, 11, 11)},  // 2 x 2 from the cursor cell
        {41, 42, 7, cell_square(10, 10, 11, 11)},
        {41, 42, 8, cell_square(9, 9, 11, 11)},   // 3 x 3 centred
        {41, 42, 16, cell_square(8, 8, 12, 12)},  // 5 x 5 centred
        {1, 2, 8, cell_square(0, 0, 1, 1)},       // clipped to the grid
        {610, 383, 8, cell_square(151, 94, 152, 95)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r = " << c.r << " at " << c.x << ", " << c.y);
        // Painting adds to the walls already there, so each case needs an empty grid for the exact
        // comparison.
        std::memset(wall_map, 0, sizeof wall_map);
        EXPECT_EQ(paint_brush(c.x, c.y, c.r, TOOL_WALL_SOLID), 1);
        EXPECT_EQ(wall_cells(), c.cells);
        for (Point p : c.cells) EXPECT_EQ(wall_map[p.second][p.first], WALL_SOLID);
    }
}

TEST_F(BrushTest, WallToolsWriteTheirCodes) {
    const std::pair<int, int> tools[] = {
        {TOOL_WALL_CONDUCTIVE, 8}, {TOOL_WALL_ELECTRONIC, 7}, {TOOL_WALL_DETECTOR, 6}, {TOOL_FAN, 4},
        {TOOL_WALL_LIQUID, 3},     {TOOL_WALL_ABSORB, 2},     {TOOL_WALL_SOLID, 1},    {TOOL_WALL_AIR, 9},
        {TOOL_WALL_GRANULAR, 10},  {TOOL_WALL_CONDUCTOR, 11}, {TOOL_WALL_EHOLE, 12},   {TOOL_WALL_GAS, 13},
        {TOOL_FILL_MARK, 255},     {TOOL_REMOVE_WALLS, 0}};
    for (auto [tool, code] : tools) {
        // The cell starts with a code that no tool in the table writes, so even TOOL_REMOVE_WALLS,
        // whose code is 0, has to change it to pass.
        wall_map[5][5] = 99;
        EXPECT_EQ(paint_brush(21, 22, 0, tool), 1);
        EXPECT_EQ(wall_map[5][5], code) << tool;
    }
}

TEST_F(BrushTest, WallsLeaveParticlesAlone) {
    ASSERT_EQ(create_particle(-1, 41, 42, DUST), 0);
    // Radius 4 covers cells 10 and 11 both ways, which includes the particle's own cell.
    paint_brush(41, 42, 4, TOOL_WALL_SOLID);
    EXPECT_EQ(particle_map[42][41], pmap_value(0, DUST));
    EXPECT_EQ(particles[0].type, DUST);
}

TEST_F(BrushTest, FanWallsResetTheirPush) {
    // The push is set in a margin around the 3 x 3 square of cells 9 to 11 too, so that a reset
    // reaching too far would be noticed.
    for (int cy = 8; cy <= 13; ++cy)
        for (int cx = 8; cx <= 13; ++cx) fan_vx[cy][cx] = fan_vy[cy][cx] = 1.0f;
    paint_brush(41, 42, 8, TOOL_FAN);
    for (int cy = 8; cy <= 13; ++cy) {
        for (int cx = 8; cx <= 13; ++cx) {
            const bool drawn = cx >= 9 && cx <= 11 && cy >= 9 && cy <= 11;
            EXPECT_EQ(fan_vx[cy][cx], drawn ? 0.0f : 1.0f) << cx << "," << cy;
            EXPECT_EQ(fan_vy[cy][cx], drawn ? 0.0f : 1.0f) << cx << "," << cy;
            EXPECT_EQ(wall_map[cy][cx], drawn ? WALL_FAN : 0);
        }
    }
    // Other walls do not touch the fan push.
    paint_brush(52, 52, 0, TOOL_WALL_SOLID);
    // Pixel (52, 52) is in cell (13, 13), which lies outside the fan square and so still has its
    // push of 1.
    EXPECT_EQ(fan_vx[13][13], 1.0f);
}

TEST_F(BrushTest, StreamlineMarkersKeepTheirDistance) {
    EXPECT_EQ(paint_brush(41, 42, 16, TOOL_STREAM), 1);  // radius ignored
    EXPECT_EQ(wall_cells(), PointSet({{10, 10}}));
    EXPECT_EQ(wall_map[10][10], WALL_STREAM);
    // These pixels fall in cells 9 to 11, next to the marker in cell (10, 10), diagonals included.
    // No second marker is placed, but the call still returns 1, so the result does not tell
    // whether a marker was drawn.
    for (Point p : PointSet{{37, 38}, {45, 38}, {37, 46}, {45, 46}, {44, 42}, {41, 38}}) {
        EXPECT_EQ(paint_brush(p.first, p.second, 0, TOOL_STREAM), 1);
        EXPECT_EQ(wall_cells().size(), 1u) << p.first << "," << p.second;
    }
    paint_brush(49, 42, 0, TOOL_STREAM);  // two cells away
    EXPECT_EQ(wall_map[10][12], WALL_STREAM);
    // Other walls nearby do not stop a marker, and a marker at the grid edge works.
    paint_brush(0, 0, 0, TOOL_STREAM);
    EXPECT_EQ(wall_map[0][0], WALL_STREAM);
}

// True when every two painted cells that touch diagonally also share a painted
// orthogonal neighbour.
bool no_corner_only_joints(const PointSet& cells) {
    // For cells (0, 0) and (1, 1), either (1, 0) or (0, 1) must be painted as well. Looking in all
    // four diagonal directions makes the order of the set irrelevant.
    for (auto [x, y] : cells)
        for (int dx : {-1, 1})
            for (int dy : {-1, 1})
                if (cells.count({x + dx, y + dy}) && !cells.count({x + dx, y}) && !cells.count({x, y + dy}))
                    return false;
    return true;
}

// The end pixel (40, 8) is in cell (10, 2), so both ends of the line must be walls as well as the
// joints between.
TEST_F(BrushTest, WallLinesAreFourConnected) {
    paint_line(0, 0, 40, 8, 0, TOOL_WALL_SOLID);
    const PointSet cells = wall_cells();
    EXPECT_TRUE(no_corner_only_joints(cells));
    EXPECT_TRUE(cells.count({0, 0}));
    EXPECT_TRUE(cells.count({10, 2}));
    // Diagonals step across a cell corner every fourth pixel; the extra application
    // fills the corner. Also steep and drawn the other way round.
    const int lines[][4] = {{0, 0, 40, 40}, {100, 300, 60, 340}, {200, 300, 190, 10}, {300, 100, 200, 60}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " to " << l[2] << "," << l[3]);
        std::memset(wall_map, 0, sizeof wall_map);
        paint_line(l[0], l[1], l[2], l[3], 0, TOOL_WALL_CONDUCTOR);
        EXPECT_TRUE(no_corner_only_joints(wall_cells()));
    }
}

TEST_F(BrushTest, RadiusZeroLinesAreFourConnected) {
    paint_line(10, 10, 30, 15, 0, DUST);
    const PointSet pixels = occupied_pixels();
    // Columns 10 to 30 are 21 pixels, and going from row 10 to row 15 takes 5 steps down, each
    // needing one pixel to fill its corner.
    EXPECT_EQ(pixels.size(), 21u + 5u);  // one per column plus one per step down
    EXPECT_TRUE(no_corner_only_joints(pixels));
}

TEST_F(BrushTest, LinesWithoutTheExtraApplication) {
    // The remove-walls tool with r > 0 gets no extra application: its line of single
    // cells may join at corners.
    for (int cy = 0; cy < 20; ++cy)
        for (int cx = 0; cx < 40; ++cx) wall_map[cy][cx] = WALL_SOLID;
    // With r = 3 the tool clears one cell at a time, since 3 / 4 = 0. The line ends in cell (37,
    // 17), inside the block of 40 x 20 walls, so every cell it clears can be seen.
    paint_line(2, 2, 150, 70, 3, TOOL_REMOVE_WALLS);
    PointSet removed;
    for (int cy = 0; cy < 20; ++cy)
        for (int cx = 0; cx < 40; ++cx)
            if (wall_map[cy][cx] == 0) removed.insert({cx, cy});
    EXPECT_FALSE(no_corner_only_joints(removed));
    // A 1-pixel element line with r = 1 paints a disc per column and nothing extra.
    std::memset(particle_map, 0, sizeof particle_map);
    chain_free_list();
    paint_line(100, 100, 100, 100, 1, DUST);
    // Both ends coincide, so this is a single disc of radius 1: the centre and its four
    // neighbours.
    EXPECT_EQ(occupied_pixels().size(), 5u);
}

TEST_F(BrushTest, LinesRunFromTheLowerEnd) {
    paint_line(5, 30, 5, 10, 0, DUST);  // steep, drawn upward
    // Rows 10 to 30 take slots 0 to 20, so the second line begins at slot 21. Slot numbers thus
    // reveal where each line started: the smaller y for the steep one, the smaller x for the flat
    // one.
    ASSERT_EQ(free_head, 21);
    EXPECT_EQ(particles[0].y, 10.0f);
    EXPECT_EQ(particles[20].y, 30.0f);
    paint_line(60, 10, 40, 10, 0, SAND);
    EXPECT_EQ(particles[21].x, 40.0f);
}

// The corners are passed with the larger one first, so the box has to sort them. Each of its 3 x 2
// points paints a five-pixel plus, which makes the result one pixel wider than the box on each
// side, without the corners.
TEST_F(BrushTest, BoxesUseRadiusOneBrushes) {
    paint_box(12, 11, 10, 10, DUST);
    PointSet expected;
    for (int y = 10; y <= 11; ++y)
        for (int x = 10; x <= 12; ++x)
            for (Point d : {Point{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                expected.insert({x + d.first, y + d.second});
    EXPECT_EQ(occupied_pixels(), expected);
    paint_box(0, 0, 9, 5, TOOL_WALL_SOLID);
    // For walls radius 1 means single cells, so there is no widening: pixels 0 to 9 by 0 to 5
    // touch cells 0 to 2 by 0 to 1.
    EXPECT_EQ(wall_cells(), cell_square(0, 0, 2, 1));
}

TEST_F(BrushTest, WallOutlineIsTheBorderOfThePaintedCells) {
    for (int r = 0; r <= 16; ++r) {
        // The positions differ in their offset within a cell, which must not move the outline, and
        // (1, 2) makes larger squares cross the world's edge.
        for (Point at : {Point{200, 200}, {203, 201}, {206, 199}, {1, 2}}) {
            SCOPED_TRACE(testing::Message() << "r = " << r << " at " << at.first << ", " << at.second);
            std::memset(wall_map, 0, sizeof wall_map);
            // On black ground the preview mark is 0xC0C0C0, so lit_pixels() sees every outline
            // pixel. The frame must be cleared each round, as the mark depends on what lies
            // beneath.
            std::fill(fb_.begin(), fb_.end(), 0);
            paint_brush(at.first, at.second, r, TOOL_WALL_SOLID);
            const PointSet cells = wall_cells();
            ASSERT_FALSE(cells.empty());
            // Expected border of the painted cells' pixel rectangle (unclipped, then
            // limited to the world as preview_pixel does).
            const int n = r / 4;
            // For r = 8 at (203, 201) this gives left = 4 * (50 - 1) = 196 and right = 196 + 12 -
            // 1 = 207. At (1, 2) left is -4, so only the right and bottom sides, at pixel 7,
            // remain inside the world.
            const int left = 4 * (at.first / 4 - r / 8), top = 4 * (at.second / 4 - r / 8);
            const int right = left + 4 * (n + 1) - 1, bottom = top + 4 * (n + 1) - 1;
            PointSet border;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if ((x == left || x == right || y == top || y == bottom) && in_world(x, y))
                        border.insert({x, y});
            draw_brush_outline(fb_.data(), at.first, at.second, TOOL_WALL_SOLID, r);
            EXPECT_EQ(lit_pixels(), border);
        }
    }
}

// At radius 2 the outline is the 13-pixel disc without its inner five pixels, which leaves eight.
TEST_F(BrushTest, DiscOutline) {
    draw_brush_outline(fb_.data(), 100, 100, DUST, 0);
    EXPECT_EQ(lit_pixels(), PointSet({{100, 100}}));
    std::fill(fb_.begin(), fb_.end(), 0);
    draw_brush_outline(fb_.data(), 100, 100, TOOL_HEAT, 2);
    EXPECT_EQ(
        lit_pixels(),
        PointSet({{98, 100}, {102, 100}, {100, 98}, {100, 102}, {99, 99}, {101, 99}, {99, 101}, {101, 101}}));
    // Every outline pixel lies in the disc painted with the same radius.
    std::fill(fb_.begin(), fb_.end(), 0);
    draw_brush_outline(fb_.data(), 100, 100, DUST, 7);
    paint_brush(100, 100, 7, DUST);
    const PointSet disc = occupied_pixels();
    for (Point p : lit_pixels()) EXPECT_TRUE(disc.count(p)) << p.first << "," << p.second;
}

TEST_F(BrushTest, PreviewPixelContrastsWithTheGround) {
    struct Case {
        uint32_t ground, mark;
    };
    // Brightness is blue + 3 x green + 2 x red; from 512 up the mark is dark, below it light. Pure
    // blue gives 255 and gets the light mark, pure green gives 765 and gets the dark one.
    const Case cases[] = {
        {0x000000, 0xC0C0C0}, {0xFFFFFF, 0x404040}, {0x64640C, 0x404040},  // 12 + 3 x 100 + 2 x 100 = 512
        {0x64640B, 0xC0C0C0},                                              // 511
        {0x0000FF, 0xC0C0C0}, {0x00FF00, 0x404040},
    };
    for (const Case& c : cases) {
        fb_[5 * SCREEN_W + 7] = c.ground;
        preview_pixel(7, 5, fb_.data());
        EXPECT_EQ(fb_[5 * SCREEN_W + 7], c.mark) << std::hex << c.ground;
    }
    // Outside the world (the menu strip, the toolbar) nothing is drawn.
    preview_pixel(612, 5, fb_.data());
    preview_pixel(5, 384, fb_.data());
    // The index for x = -1 would be that of the last pixel of row 4, so the limits have to be
    // tested on x and y, not on the index.
    preview_pixel(-1, 5, fb_.data());
    EXPECT_EQ(fb_[5 * SCREEN_W + 612], 0u);
    EXPECT_EQ(fb_[384 * SCREEN_W + 5], 0u);
}

TEST_F(BrushTest, PreviewLineHasOnePixelPerStep) {
    preview_line(0, 0, 40, 8, fb_.data());
    const PointSet lit = lit_pixels();
    // Columns 0 to 40, one pixel each: the preview does not fill the corners where it steps down.
    EXPECT_EQ(lit.size(), 41u);
    EXPECT_TRUE(lit.count({0, 0}));
    EXPECT_TRUE(lit.count({40, 8}));
    // The same pixels a radius-0 particle line places first in each column.
    paint_line(0, 0, 40, 8, 0, DUST);
    const PointSet line = occupied_pixels();
    // Containment, not equality, because the particle line has additional pixels at its steps.
    for (Point p : lit) EXPECT_TRUE(line.count(p));
}

}  // namespace
