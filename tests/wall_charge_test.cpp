// Charging of conductive wall networks: whole networks at once, the crossing-wire rules
// both ways, T-junctions, barriers of charged cells, agreement with a plain recursive
// fill on many grids, and grid-wide networks on a thread with a 64 KiB stack.
#include <pthread.h>

#include <cstring>
#include <random>

#include "sim/electricity.h"
#include "tests/scene.h"

namespace {

using WallChargeTest = SceneTest;

// The recursive scan-line fill written out plainly, as the reference for the order in
// which cells are reached. Its depth grows with the network, so it runs on the main
// thread's stack only.
bool ref_conductive(int x, int y) { return is_conductive_wall(x, y); }

void reference_fill(int cx, int cy) {
    if (!can_take_charge(cx, cy)) return;
    int x1 = cx, x2 = cx;
    while (x1 > 0 && can_take_charge(x1 - 1, cy)) --x1;
    while (x2 < CELLS_X - 1 && can_take_charge(x2 + 1, cy)) ++x2;
    for (int x = x1; x <= x2; ++x) wall_charge[cy][x] = 16;
    if (cy >= 2 && x1 == x2 && ref_conductive(x1 - 1, cy - 1) && ref_conductive(x1, cy - 1) &&
        ref_conductive(x1 + 1, cy - 1) && !ref_conductive(x1 - 1, cy - 2) && ref_conductive(x1, cy - 2) &&
        !ref_conductive(x1 + 1, cy - 2)) {
        reference_fill(x1, cy - 2);
    } else if (cy > 0) {
        for (int x = x1; x <= x2; ++x) {
            if (!can_take_charge(x, cy - 1)) continue;
            bool crossing = x > x1 && x < x2 && !ref_conductive(x - 1, cy - 1) &&
                            !ref_conductive(x + 1, cy - 1) && !ref_conductive(x - 1, cy + 1) &&
                            !ref_conductive(x + 1, cy + 1) && ref_conductive(x, cy + 1);
            if (!crossing) reference_fill(x, cy - 1);
        }
    }
    if (cy < 94 && x1 == x2 && ref_conductive(x1 - 1, cy + 1) && ref_conductive(x1, cy + 1) &&
        ref_conductive(x1 + 1, cy + 1) && !ref_conductive(x1 - 1, cy + 2) && ref_conductive(x1, cy + 2) &&
        !ref_conductive(x1 + 1, cy + 2)) {
        reference_fill(x1, cy + 2);
    } else if (cy < 95) {
        for (int x = x1; x <= x2; ++x) {
            if (!can_take_charge(x, cy + 1)) continue;
            bool crossing = x > x1 && x < x2 && !ref_conductive(x - 1, cy + 1) &&
                            !ref_conductive(x + 1, cy + 1) && !ref_conductive(x - 1, cy - 1) &&
                            !ref_conductive(x + 1, cy - 1) && ref_conductive(x, cy - 1);
            if (!crossing) reference_fill(x, cy + 1);
        }
    }
}

// A horizontal wire in row 20 over columns 10..50 and a vertical one in column 30 over
// rows 5..40, crossing at (30, 20).
void crossing_wires() {
    for (int x = 10; x <= 50; ++x) wall_map[20][x] = WALL_CONDUCTIVE;
    for (int y = 5; y <= 40; ++y) wall_map[y][30] = WALL_CONDUCTIVE;
}

int charged_in_row(int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += wall_charge[y][x] == 16;
    return n;
}

int charged_in_column(int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += wall_charge[y][x] == 16;
    return n;
}

TEST_F(WallChargeTest, WholeConnectedNetworkChargedAtOnce) {
    // An irregular network of several wall kinds, and a separate wall beside it.
    const uint8_t kinds[] = {WALL_CONDUCTIVE, WALL_CONDUCTOR, WALL_LIQUID,
                             WALL_ELECTRONIC, WALL_EHOLE,     WALL_DETECTOR};
    for (int x = 10; x <= 30; ++x) wall_map[10][x] = kinds[x % 6];
    for (int y = 10; y <= 25; ++y) wall_map[y][30] = WALL_CONDUCTIVE;
    for (int x = 20; x <= 40; ++x) wall_map[25][x] = WALL_CONDUCTIVE;
    for (int x = 20; x <= 22; ++x)
        for (int y = 11; y <= 13; ++y) wall_map[y][x] = WALL_CONDUCTOR;  // a blob under the top bar
    wall_map[10][32] = WALL_CONDUCTIVE;                                  // diagonal only: not connected
    wall_map[26][41] = WALL_CONDUCTIVE;
    charge_walls(10, 10);
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) {
            if (wall_map[y][x] == WALL_NONE) {
                ASSERT_EQ(wall_charge[y][x], 0) << x << "," << y;
                continue;
            }
            bool apart = (x == 32 && y == 10) || (x == 41 && y == 26);
            EXPECT_EQ(wall_charge[y][x], apart ? 0 : 16) << x << "," << y;
        }
}

TEST_F(WallChargeTest, NothingHappensOffTheNetwork) {
    wall_map[10][10] = WALL_SOLID;
    wall_map[10][11] = WALL_CONDUCTIVE;
    charge_walls(10, 10);
    charge_walls(-1, 5);
    charge_walls(CELLS_X, 5);
    charge_walls(5, CELLS_Y);
    EXPECT_EQ(wall_charge[10][10], 0);
    EXPECT_EQ(wall_charge[10][11], 0);
}

TEST_F(WallChargeTest, CellsHoldingChargeOfEightOrMoreBlockTheFill) {
    for (int x = 10; x <= 20; ++x) wall_map[10][x] = WALL_CONDUCTIVE;
    wall_charge[10][15] = 8;
    wall_charge[10][13] = 7;  // low enough to take charge again
    charge_walls(10, 10);
    EXPECT_EQ(charged_in_row(10, 10, 14), 5);
    EXPECT_EQ(wall_charge[10][15], 8);
    EXPECT_EQ(charged_in_row(10, 16, 20), 0);
}

TEST_F(WallChargeTest, CurrentAlongTheVerticalJumpsOverTheHorizontal) {
    crossing_wires();
    charge_walls(30, 5);
    EXPECT_EQ(charged_in_column(30, 5, 19), 15);
    EXPECT_EQ(charged_in_column(30, 21, 40), 20);
    EXPECT_EQ(charged_in_row(20, 10, 50), 0);  // the crossing cell too

    // From the bottom end likewise.
    std::memset(wall_charge, 0, sizeof(wall_charge));
    charge_walls(30, 40);
    EXPECT_EQ(charged_in_column(30, 5, 19), 15);
    EXPECT_EQ(charged_in_row(20, 10, 50), 0);
}

TEST_F(WallChargeTest, CurrentAlongTheHorizontalDoesNotEnterTheVertical) {
    crossing_wires();
    charge_walls(10, 20);
    EXPECT_EQ(charged_in_row(20, 10, 50), 41);
    EXPECT_EQ(charged_in_column(30, 5, 19), 0);
    EXPECT_EQ(charged_in_column(30, 21, 40), 0);
}

TEST_F(WallChargeTest, WiresThatMeetWithoutCrossingJoin) {
    struct Case {
        const char* what;
        int column;  // of the vertical wire over rows 5..19, ending on row 20
        int seed_x, seed_y;
    };
    // A vertical wire ending on the middle of a horizontal one (T), or on its end (L):
    // both join, whichever wire the current comes along.
    const Case cases[] = {{"T from the vertical", 30, 30, 5},
                          {"T from the horizontal", 30, 10, 20},
                          {"L from the vertical", 50, 50, 5},
                          {"L from the horizontal", 50, 10, 20}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        world_reset();
        for (int x = 10; x <= 50; ++x) wall_map[20][x] = WALL_CONDUCTIVE;
        for (int y = 5; y <= 19; ++y) wall_map[y][k.column] = WALL_CONDUCTIVE;
        charge_walls(k.seed_x, k.seed_y);
        EXPECT_EQ(charged_in_row(20, 10, 50), 41);
        EXPECT_EQ(charged_in_column(k.column, 5, 19), 15);
    }
}

TEST_F(WallChargeTest, ThickWiresAlwaysJoin) {
    for (int x = 10; x <= 50; ++x) wall_map[20][x] = WALL_CONDUCTIVE;
    for (int y = 5; y <= 40; ++y) {
        wall_map[y][30] = WALL_CONDUCTIVE;
        wall_map[y][31] = WALL_CONDUCTIVE;
    }
    charge_walls(10, 20);
    EXPECT_EQ(charged_in_column(30, 5, 40), 36);
    EXPECT_EQ(charged_in_column(31, 5, 40), 36);
}

// Same cells, same charge as the plain recursion, on many shapes: random fields of
// walls with random old charges, and fields of one-cell wires crossing each other.
TEST_F(WallChargeTest, AgreesWithThePlainRecursiveFill) {
    static uint8_t expected[CELLS_Y][CELLS_X];
    std::mt19937 gen(7);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        world_reset();
        const bool wires = trial % 2 == 1;
        std::uniform_int_distribution<int> coin(0, 99);
        const int density = 40 + trial % 5 * 10;
        for (int y = 0; y < CELLS_Y; ++y)
            for (int x = 0; x < CELLS_X; ++x) {
                bool on = wires ? (y % 4 == 0 && coin(gen) < 90) || (x % 5 == 0 && coin(gen) < 90)
                                : coin(gen) < density;
                if (!on) continue;
                wall_map[y][x] = coin(gen) < 80 ? WALL_CONDUCTIVE : WALL_CONDUCTOR;
                wall_charge[y][x] = static_cast<uint8_t>(coin(gen) < 85 ? 0 : coin(gen) % 16);
            }
        const int sx = trial * 37 % CELLS_X, sy = trial * 11 % CELLS_Y;
        static uint8_t before[CELLS_Y][CELLS_X];
        std::memcpy(before, wall_charge, sizeof(before));
        reference_fill(sx, sy);
        std::memcpy(expected, wall_charge, sizeof(expected));
        std::memcpy(wall_charge, before, sizeof(before));
        charge_walls(sx, sy);
        ASSERT_EQ(std::memcmp(expected, wall_charge, sizeof(expected)), 0);
    }
}

// Runs `fill` on a thread whose stack is 64 KiB.
void on_small_stack(void (*fill)()) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 64 * 1024), 0);
    pthread_t thread;
    auto body = [](void* f) -> void* {
        reinterpret_cast<void (*)()>(f)();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, reinterpret_cast<void*>(fill)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(WallChargeTest, GridWideWallChargedOnASmallStack) {
    std::memset(wall_map, WALL_CONDUCTIVE, sizeof(wall_map));
    on_small_stack([] { charge_walls(76, 48); });
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x) ASSERT_EQ(wall_charge[y][x], 16) << x << "," << y;
}

// A one-cell wire winding up and down every other column: the deepest chain of runs
// the grid allows a fill to follow, one frame per cell.
TEST_F(WallChargeTest, WindingWireOverTheWholeGridChargedOnASmallStack) {
    for (int x = 0; x < CELLS_X; x += 2) {
        for (int y = 0; y < CELLS_Y; ++y) wall_map[y][x] = WALL_CONDUCTIVE;
        if (x + 2 < CELLS_X) wall_map[(x / 2) % 2 == 0 ? CELLS_Y - 1 : 0][x + 1] = WALL_CONDUCTIVE;
    }
    on_small_stack([] { charge_walls(0, 0); });
    for (int y = 0; y < CELLS_Y; ++y)
        for (int x = 0; x < CELLS_X; ++x)
            ASSERT_EQ(wall_charge[y][x], wall_map[y][x] == WALL_CONDUCTIVE ? 16 : 0) << x << "," << y;
}

}  // namespace
