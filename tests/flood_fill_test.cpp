// The flood fill: regions and their limits, the automatic choices of what to replace, the
// eraser and remove-walls fills, running out of slots, the fill order against a plain
// recursive fill, and a whole-world fill on a small thread stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "edit/brush.h"
#include "render/walls_draw.h"
#include "sim/elements.h"
#include "sim/particle_map.h"
#include "sim/particles.h"
#include "sim/rng.h"
#include "sim/world.h"

namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

class FloodFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        rng_seed(4242);
    }
};

// Pixels whose map entry names a particle of the element.
PointSet pixels_of(int type) {
    PointSet s;
    for (int y = 0; y < SIM_H; ++y)
        for (int x = 0; x < SIM_W; ++x)
            if (pmap_is_particle(particle_map[y][x]) && pmap_type(particle_map[y][x]) == type)
                s.insert({x, y});
    return s;
}

PointSet rect(int x0, int y0, int x1, int y1) {
    PointSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// A one-pixel METL frame around (x0, y0)..(x1, y1), the frame itself included.
void metl_frame(int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x) {
        create_particle(-1, x, y0, METL);
        create_particle(-1, x, y1, METL);
    }
    for (int y = y0 + 1; y < y1; ++y) {
        create_particle(-1, x0, y, METL);
        create_particle(-1, x1, y, METL);
    }
}

void set_cells(int cx0, int cy0, int cx1, int cy1, int code, bool mark) {
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            wall_map[cy][cx] = static_cast<uint8_t>(code);
            if (!mark) continue;
            for (int y = cy * 4; y < cy * 4 + 4; ++y)
                for (int x = cx * 4; x < cx * 4 + 4; ++x) particle_map[y][x] = PMAP_WALL;
        }
    }
}

// The fill as a plain recursive function, written straight from its definition, to
// compare the order in which pixels are painted.
struct ReferenceFill {
    int c, cm, bm, dy;
    bool matches(int x, int y) const {
        return pmap_type(particle_map[y][x]) == cm && wall_map[y / 4][x / 4] == bm;
    }
    int run(int x, int y) const {
        if (!matches(x, y)) return 1;
        int x1 = x, x2 = x;
        while (x1 >= 4 && matches(x1 - 1, y)) --x1;
        while (x2 < 608 && matches(x2 + 1, y)) ++x2;
        for (int px = x1; px <= x2; ++px)
            if (!paint_brush(px, y, 0, c)) return 0;
        if (y >= dy + 4)
            for (int px = x1; px <= x2; ++px)
                if (matches(px, y - dy) && !run(px, y - dy)) return 0;
        if (y < 380 - dy)
            for (int px = x1; px <= x2; ++px)
                if (matches(px, y + dy) && !run(px, y + dy)) return 0;
        return 1;
    }
};

TEST_F(FloodFillTest, ClosedBoxIsFilledToItsInnerEdge) {
    metl_frame(100, 100, 150, 140);
    EXPECT_EQ(flood_fill_particles(120, 120, DUST, -1, -1), 1);
    EXPECT_EQ(pixels_of(DUST), rect(101, 101, 149, 139));
    EXPECT_EQ(pixels_of(METL).size(), 2u * 51 + 2u * 39);
}

TEST_F(FloodFillTest, OpenWorldStopsShortOfTheEdges) {
    EXPECT_EQ(flood_fill_particles(300, 200, SAND, -1, -1), 1);
    EXPECT_EQ(pixels_of(SAND), rect(3, 4, 608, 379));
}

TEST_F(FloodFillTest, SeedThatDoesNotMatch) {
    ASSERT_EQ(create_particle(-1, 50, 50, WATR), 0);
    EXPECT_EQ(flood_fill_particles(50, 50, DUST, -1, -1), 1);  // occupied: nothing to fill
    EXPECT_TRUE(pixels_of(DUST).empty());
    EXPECT_EQ(flood_fill_particles(60, 60, NONE, -1, -1), 0);               // eraser on empty space
    EXPECT_EQ(flood_fill_particles(60, 60, TOOL_REMOVE_WALLS, -1, -1), 0);  // no wall there
    EXPECT_EQ(flood_fill_particles(-1, 60, DUST, -1, -1), 1);               // outside the world
    EXPECT_EQ(flood_fill_particles(60, 384, NONE, -1, -1), 0);
    EXPECT_EQ(free_head, 1);
}

TEST_F(FloodFillTest, EraserRemovesOneConnectedRegion) {
    paint_box(50, 50, 70, 60, DUST);                                  // region A (with its brush rim)
    paint_box(80, 50, 90, 60, DUST);                                  // region B, apart from A
    for (int y = 50; y <= 60; ++y) create_particle(-1, 72, y, WATR);  // touches A
    set_cells(12, 12, 13, 13, WALL_ABSORB, false);                    // pixels 48..55 in a wall
    const PointSet a = pixels_of(DUST);
    const PointSet b_region = [] {
        PointSet s = rect(80, 50, 90, 60);
        for (int y = 50; y <= 60; ++y) s.insert({79, y}), s.insert({91, y});
        for (int x = 80; x <= 90; ++x) s.insert({x, 49}), s.insert({x, 61});
        return s;
    }();
    EXPECT_EQ(flood_fill_particles(65, 55, NONE, -1, -1), 1);
    PointSet expected;
    for (Point p : a)
        if (b_region.count(p) || (p.first < 56 && p.second < 56 && p.first >= 48 && p.second >= 48))
            expected.insert(p);
    EXPECT_EQ(pixels_of(DUST), expected);
    EXPECT_EQ(pixels_of(WATR).size(), 11u);
}

TEST_F(FloodFillTest, RemoveWallsTakesAWholeSolidRegion) {
    set_cells(20, 10, 30, 15, WALL_SOLID, true);
    set_cells(40, 10, 45, 15, WALL_SOLID, true);
    EXPECT_EQ(flood_fill_particles(90, 50, TOOL_REMOVE_WALLS, -1, -1), 1);
    for (int cy = 10; cy <= 15; ++cy) {
        for (int cx = 20; cx <= 30; ++cx) EXPECT_EQ(wall_map[cy][cx], 0) << cx << "," << cy;
        for (int cx = 40; cx <= 45; ++cx) EXPECT_EQ(wall_map[cy][cx], WALL_SOLID) << cx << "," << cy;
    }
}

TEST_F(FloodFillTest, RemoveWallsElsewhereStopsAtParticles) {
    set_cells(20, 10, 30, 15, WALL_ABSORB, false);
    for (int y = 40; y < 64; ++y)
        for (int x = 100; x < 104; ++x) create_particle(-1, x, y, DUST);  // fills cell column 25
    EXPECT_EQ(flood_fill_particles(85, 50, TOOL_REMOVE_WALLS, -1, -1), 1);
    for (int cy = 10; cy <= 15; ++cy)
        for (int cx = 20; cx <= 30; ++cx)
            EXPECT_EQ(wall_map[cy][cx], cx < 25 ? 0 : WALL_ABSORB) << cx << "," << cy;
}

TEST_F(FloodFillTest, WallFillOfAClosedBox) {
    set_cells(20, 20, 30, 20, WALL_AIR, false);
    set_cells(20, 28, 30, 28, WALL_AIR, false);
    set_cells(20, 21, 20, 27, WALL_AIR, false);
    set_cells(30, 21, 30, 27, WALL_AIR, false);
    EXPECT_EQ(flood_fill_particles(100, 100, TOOL_WALL_SOLID, -1, -1), 1);
    for (int cy = 19; cy <= 29; ++cy) {
        for (int cx = 19; cx <= 31; ++cx) {
            const bool inside = cx > 20 && cx < 30 && cy > 20 && cy < 28;
            const bool frame = !inside && cx >= 20 && cx <= 30 && cy >= 20 && cy <= 28;
            EXPECT_EQ(wall_map[cy][cx], inside ? WALL_SOLID : frame ? WALL_AIR : 0) << cx << "," << cy;
        }
    }
}

TEST_F(FloodFillTest, FanAimingMarksOneFanRegion) {
    set_cells(20, 20, 25, 22, WALL_FAN, false);
    set_cells(40, 20, 42, 22, WALL_FAN, false);
    EXPECT_EQ(flood_fill_particles(90, 85, TOOL_FILL_MARK, -1, WALL_FAN), 1);
    for (int cy = 20; cy <= 22; ++cy) {
        for (int cx = 20; cx <= 25; ++cx) EXPECT_EQ(wall_map[cy][cx], WALL_FILL_MARK);
        for (int cx = 40; cx <= 42; ++cx) EXPECT_EQ(wall_map[cy][cx], WALL_FAN);
    }
}

TEST_F(FloodFillTest, RunningOutOfSlotsStopsAndKeepsTheFilledPart) {
    particles[99].life = -1;  // only slots 0..99 are free
    EXPECT_EQ(flood_fill_particles(300, 200, DUST, -1, -1), 0);
    EXPECT_EQ(free_head, -1);
    EXPECT_EQ(pixels_of(DUST), rect(3, 200, 102, 200));  // the start of the first run
}

TEST_F(FloodFillTest, BrmtFillsLikeAnyElement) {
    metl_frame(100, 100, 120, 110);
    EXPECT_EQ(flood_fill_particles(110, 105, BRMT, -1, -1), 1);
    EXPECT_EQ(pixels_of(BRMT), rect(101, 101, 119, 109));
}

TEST_F(FloodFillTest, ToolsThatLeaveThePixelAsItWasStillFinish) {
    metl_frame(100, 100, 120, 110);
    EXPECT_EQ(flood_fill_particles(110, 105, TOOL_AIR, -1, -1), 1);
    EXPECT_GT(air_pressure[26][27], 0.0f);
    EXPECT_EQ(flood_fill_particles(110, 105, TOOL_HEAT, -1, -1), 1);
    // Only one stick figure, however many pixels the fill paints.
    EXPECT_EQ(flood_fill_particles(110, 105, STKM, -1, -1), 1);
    EXPECT_EQ(stickman_present, 1);
    int figures = 0;
    for (const Particle& p : particles) figures += p.type == STKM;
    EXPECT_EQ(figures, 1);
    EXPECT_EQ(flood_fill_particles(110, 105, TOOL_STREAM, -1, -1), 1);
}

// Builds a box with a seeded scatter of METL inside and returns an empty seed pixel.
Point irregular_box(double density) {
    metl_frame(100, 100, 260, 200);
    rng_seed(77);
    for (int y = 101; y < 200; ++y)
        for (int x = 101; x < 260; ++x)
            if (rand15() < density * 32768) create_particle(-1, x, y, METL);
    for (int y = 150;; ++y)
        if (particle_map[y][180] == 0) return {180, y};
}

std::vector<Point> positions_from(int first) {
    std::vector<Point> out;
    for (int i = first; i < MAX_PARTICLES && particles[i].type != 0; ++i)
        out.push_back({static_cast<int>(particles[i].x), static_cast<int>(particles[i].y)});
    return out;
}

TEST_F(FloodFillTest, PaintsInTheOrderOfTheRecursiveFill) {
    for (double density : {0.0, 0.2, 0.35}) {
        SCOPED_TRACE(density);
        world_reset();
        const Point seed = irregular_box(density);
        const int first = free_head;
        ASSERT_EQ((ReferenceFill{DUST, 0, 0, 1}.run(seed.first, seed.second)), 1);
        const std::vector<Point> expected = positions_from(first);

        world_reset();
        irregular_box(density);
        ASSERT_EQ(free_head, first);
        EXPECT_EQ(flood_fill_particles(seed.first, seed.second, DUST, -1, -1), 1);
        const std::vector<Point> actual = positions_from(first);
        EXPECT_GT(actual.size(), 200u);
        EXPECT_EQ(actual, expected);
    }
}

// The free list after an eraser fill records the order of the removals.
std::vector<int> free_chain(int n) {
    std::vector<int> out;
    for (int i = free_head; i != -1 && static_cast<int>(out.size()) < n; i = particles[i].life)
        out.push_back(i);
    return out;
}

void scattered_dust() {
    rng_seed(78);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 260; ++x)
            if (rand15() < 0.7 * 32768) create_particle(-1, x, y, DUST);
}

TEST_F(FloodFillTest, ErasesInTheOrderOfTheRecursiveFill) {
    scattered_dust();
    const int seed_x = 180;
    int seed_y = 150;
    while (pmap_type(particle_map[seed_y][seed_x]) != DUST) ++seed_y;
    ASSERT_EQ((ReferenceFill{NONE, DUST, 0, 1}.run(seed_x, seed_y)), 1);
    const std::vector<int> expected = free_chain(MAX_PARTICLES);

    world_reset();
    scattered_dust();
    EXPECT_EQ(flood_fill_particles(seed_x, seed_y, NONE, -1, -1), 1);
    const std::vector<int> actual = free_chain(MAX_PARTICLES);
    EXPECT_GT(actual.size(), 1000u);
    EXPECT_EQ(actual, expected);
}

// Runs fill (x, y, c) on a thread with a 64 KiB stack and returns its result.
int fill_on_small_stack(int x, int y, int c) {
    struct Job {
        int x, y, c, result;
    } job{x, y, c, -1};
    auto body = [](void* arg) -> void* {
        Job* j = static_cast<Job*>(arg);
        j->result = flood_fill_particles(j->x, j->y, j->c, -1, -1);
        return nullptr;
    };
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return -2;
    pthread_t thread;
    const bool started =
        pthread_attr_setstacksize(&attr, 64 * 1024) == 0 && pthread_create(&thread, &attr, body, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started || pthread_join(thread, nullptr) != 0) return -2;
    return job.result;
}

TEST_F(FloodFillTest, WholeWorldFillNeedsLittleStack) {
    EXPECT_EQ(fill_on_small_stack(300, 200, DUST), 1);
    EXPECT_EQ(pixels_of(DUST).size(), 606u * 376u);
}

// A one-pixel-wide serpentine corridor nests deepest: every pixel of it is a run of its
// own or joins the one before, so the fill holds about one frame per pixel.
TEST_F(FloodFillTest, SerpentineCorridorNeedsLittleStack) {
    // METL walls on the odd columns 5..605, open alternately at the top and the bottom
    // row, inside a METL frame: the corridor winds through the even columns.
    for (int x = 5; x <= 605; x += 2)
        for (int y = 4; y <= 379; ++y) {
            const bool gap = (x / 2) % 2 == 0 ? y == 4 : y == 379;
            if (!gap) create_particle(-1, x, y, METL);
        }
    metl_frame(3, 3, 608, 380);
    const int first = free_head;
    EXPECT_EQ(fill_on_small_stack(4, 200, WATR), 1);
    const PointSet water = pixels_of(WATR);
    EXPECT_GT(water.size(), 110000u);
    EXPECT_EQ(static_cast<int>(water.size()), free_head - first);
}

TEST_F(FloodFillTest, RemoveWallsAfterTheFrameStepMarkedThem) {
    set_cells(20, 10, 30, 15, WALL_SOLID, false);
    set_cells(31, 10, 35, 15, WALL_CONDUCTIVE, false);
    std::vector<uint32_t> fb(SCREEN_W * SCREEN_H);
    rebuild_particle_map();
    draw_walls(fb.data());
    ASSERT_EQ(particle_map[50][90], PMAP_WALL);
    EXPECT_EQ(flood_fill_particles(90, 50, TOOL_REMOVE_WALLS, -1, -1), 1);
    for (int cy = 10; cy <= 15; ++cy) {
        for (int cx = 20; cx <= 30; ++cx) EXPECT_EQ(wall_map[cy][cx], 0);
        for (int cx = 31; cx <= 35; ++cx) EXPECT_EQ(wall_map[cy][cx], WALL_CONDUCTIVE);
    }
}

}  // namespace
