// Circuits run frame by frame: a spark along a wire, a battery feeding a wire, a
// switch that lets current through, a wall network that sparks the metal touching it,
// an arc between electrodes, a neon tube lit by a battery, a switch worked by its P and
// N contacts, and a row of liquid crystal switched on and off.
#include <algorithm>
#include <functional>
#include <vector>

#include "render/world_pass.h"
#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using CircuitTest = SceneTest;

void line_of(int type, int x0, int x1, int y) {
    for (int x = x0; x <= x1; ++x) create_particle(-1, x, y, type);
}

// The element of the particle on pixel (x, y) by its record, or 0.
int type_at(int x, int y) {
    uint32_t v = particle_map[y][x];
    return pmap_is_particle(v) ? particles[pmap_index(v)].type : 0;
}

int count_in(int type, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (const Particle& p : particles) {
        if (p.type != type) continue;
        int x = to_pixel(p.x), y = to_pixel(p.y);
        n += x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    return n;
}

// Runs `frames` main-loop passes; `watch` is called after each with the frame number.
void run(std::vector<uint32_t>& fb, int frames, const std::function<void(int)>& watch = nullptr) {
    for (int n = 0; n < frames; ++n) {
        world_pass(fb.data());
        if (watch) watch(n);
    }
}

// Frames in which pixel (x, y) turned from something else into SPRK.
struct SparkLog {
    SparkLog(int px, int py) : x(px), y(py) {}
    int x, y;
    int last = 0;
    std::vector<int> starts;
    void look(int frame) {
        int now = type_at(x, y);
        if (now == SPRK && last != SPRK) starts.push_back(frame);
        last = now;
    }
};

TEST_F(CircuitTest, MetalWireCarriesOneSparkToItsFarEnd) {
    line_of(METL, 100, 160, 200);
    ASSERT_GE(create_particle(-1, 100, 200, SPRK), 0);
    SparkLog end{160, 200};
    run(fb, 200, [&](int n) { end.look(n); });
    ASSERT_EQ(end.starts.size(), 1u);  // the pulse arrives once and does not bounce back
    EXPECT_LT(end.starts[0], 120);
    EXPECT_EQ(count_in(SPRK, 0, 0, SIM_W - 1, SIM_H - 1), 0);
}

// A battery sparks its wire whenever the wire is idle; between two sparks the metal
// rests at least four frames.
TEST_F(CircuitTest, BatteryKeepsSparkingItsWireWithRestBetween) {
    create_particle(-1, 100, 200, BTRY);
    line_of(METL, 101, 140, 200);
    SparkLog first{101, 200}, end{140, 200};
    run(fb, 300, [&](int n) {
        first.look(n);
        end.look(n);
    });
    EXPECT_GT(first.starts.size(), 20u);
    EXPECT_GT(end.starts.size(), 20u);
    for (size_t k = 1; k < first.starts.size(); ++k) EXPECT_GE(first.starts[k] - first.starts[k - 1], 8);
    EXPECT_EQ(type_at(100, 200), BTRY);
}

// The switch is three pixels wide: current reaches two pixels, so a narrower gap in a
// wire would be jumped.
TEST_F(CircuitTest, ClosedSwitchLetsCurrentThroughAndAnOpenOneDoesNot) {
    for (int life : {10, 0}) {
        SCOPED_TRACE(life);
        world_reset();
        line_of(METL, 100, 120, 200);
        line_of(SWCH, 121, 123, 200);
        for (int x = 121; x <= 123; ++x) particles[pmap_index(particle_map[200][x])].life = life;
        line_of(METL, 124, 140, 200);
        create_particle(-1, 100, 200, SPRK);
        SparkLog end{140, 200};
        run(fb, 150, [&](int n) { end.look(n); });
        EXPECT_EQ(end.starts.empty(), life == 0);
        if (life == 0) {
            EXPECT_EQ(type_at(122, 200), SWCH);
            EXPECT_EQ(particles[pmap_index(particle_map[200][122])].life, 0);  // off stays off
        }
    }
}

TEST_F(CircuitTest, NSiliconSparkTurnsASwitchOffWithinTenFrames) {
    int w = create_particle(-1, 101, 200, SWCH);
    particles[w].life = 10;
    create_particle(-1, 100, 200, NSCN);
    create_particle(-1, 100, 200, SPRK);
    run(fb, 3);  // the spark touches the switch while its life is 3, 2 and 1
    EXPECT_GE(particles[w].life, 1);
    EXPECT_LE(particles[w].life, 9);
    run(fb, 10);
    EXPECT_EQ(particles[w].type, SWCH);
    EXPECT_EQ(particles[w].life, 0);
}

// Cells (20..40, 25) and (40, 26..30); metal at both ends, touching the wall from above.
TEST_F(CircuitTest, WallNetworkSparksTheMetalTouchingItFourFramesLater) {
    for (int cx = 20; cx <= 40; ++cx) wall_map[25][cx] = WALL_CONDUCTIVE;
    for (int cy = 26; cy <= 30; ++cy) wall_map[cy][40] = WALL_CONDUCTIVE;
    wall_map[25][42] = WALL_CONDUCTIVE;  // apart from the network
    int first = create_particle(-1, 82, 99, METL);
    int last = create_particle(-1, 162, 99, METL);
    create_particle(-1, 82, 99, SPRK);
    frame_step(fb.data());
    for (int cx = 20; cx <= 40; ++cx) EXPECT_EQ(wall_charge[25][cx], 16) << cx;
    for (int cy = 26; cy <= 30; ++cy) EXPECT_EQ(wall_charge[cy][40], 16) << cy;
    EXPECT_EQ(wall_charge[25][42], 0);
    for (int n = 1; n <= 3; ++n) {
        frame_step(fb.data());
        EXPECT_EQ(particles[last].type, METL) << "frame " << n;
    }
    frame_step(fb.data());  // the wall is at 12 now
    EXPECT_EQ(wall_charge[25][20], 12);
    EXPECT_EQ(particles[last].type, SPRK);
    EXPECT_EQ(particles[last].carried_type, METL);
    EXPECT_EQ(particles[first].type, METL);  // still resting from its own spark
}

// A diamond in a detector cell keeps its network charged: each time the charge has
// run below 8 it is renewed, and the metal touching the network is sparked each time
// the charge passes 12.
TEST_F(CircuitTest, DetectorWithSomethingInsideFeedsItsNetwork) {
    wall_map[50][50] = WALL_DETECTOR;
    for (int cx = 51; cx <= 61; ++cx) wall_map[50][cx] = WALL_CONDUCTIVE;
    int m = create_particle(-1, 245, 199, METL);  // touches cell (61, 50) from above
    create_particle(-1, 201, 201, DMND);
    SparkLog log{245, 199};
    for (int n = 0; n < 40; ++n) {
        frame_step(fb.data());
        log.look(n);
    }
    EXPECT_EQ(log.starts, (std::vector<int>{4, 13, 22, 31}));
    EXPECT_EQ(particles[m].carried_type, METL);
}

TEST_F(CircuitTest, ElectrodesThrowAnArcAcrossAGap) {
    line_of(METL, 150, 199, 150);
    create_particle(-1, 200, 150, ETRD);
    create_particle(-1, 230, 150, ETRD);
    line_of(METL, 231, 260, 150);
    create_particle(-1, 150, 150, SPRK);
    int most_plasma = 0;
    SparkLog beyond{260, 150};
    run(fb, 150, [&](int n) {
        most_plasma = std::max(most_plasma, count_in(PLSM, 201, 140, 229, 160));
        beyond.look(n);
    });
    EXPECT_GE(most_plasma, 20);  // a line across the 29-pixel gap
    EXPECT_FALSE(beyond.starts.empty());
}

// A battery, a metal wire into a diamond tube full of neon: the neon lights up.
TEST_F(CircuitTest, BatteryAndWireLightANeonTube) {
    for (int x = 200; x <= 260; ++x) {
        create_particle(-1, x, 190, DMND);
        create_particle(-1, x, 210, DMND);
    }
    for (int y = 191; y <= 209; ++y) {
        create_particle(-1, 260, y, DMND);
        if (y != 200) create_particle(-1, 200, y, DMND);
    }
    create_particle(-1, 150, 200, BTRY);
    line_of(METL, 151, 204, 200);
    for (int y = 191; y <= 209; ++y)
        for (int x = 201; x <= 259; ++x) create_particle(-1, x, y, NBLE);
    int most_plasma = 0;
    run(fb, 200, [&](int) { most_plasma = std::max(most_plasma, count_in(PLSM, 201, 191, 259, 209)); });
    EXPECT_GT(most_plasma, 50);
}

// Battery - wire - a long switch - wire. A P contact above the left part of the switch,
// an N contact above its right part; sparking them turns the circuit on and off.
TEST_F(CircuitTest, SwitchWorkedByItsContactsTurnsACircuitOnAndOff) {
    create_particle(-1, 80, 200, BTRY);
    line_of(METL, 81, 99, 200);
    line_of(SWCH, 100, 120, 200);
    line_of(METL, 121, 140, 200);
    create_particle(-1, 103, 198, PSCN);
    create_particle(-1, 117, 198, NSCN);
    SparkLog end{140, 200};
    auto sparks_in = [&](int frames) {
        end.starts.clear();
        run(fb, frames, [&](int n) { end.look(n); });
        return end.starts.size();
    };
    EXPECT_EQ(sparks_in(100), 0u);  // off at first

    create_particle(-1, 103, 198, SPRK);
    sparks_in(50);
    EXPECT_GE(sparks_in(150), 3u);  // on: the battery's current reaches the end

    create_particle(-1, 117, 198, SPRK);
    sparks_in(100);
    EXPECT_EQ(sparks_in(100), 0u);  // off again
}

TEST_F(CircuitTest, LiquidCrystalRowSwitchedOnAndOff) {
    line_of(LCRY, 100, 110, 200);
    create_particle(-1, 99, 200, PSCN);
    create_particle(-1, 111, 200, NSCN);
    auto lives = [] {
        std::vector<int> v;
        for (int x = 100; x <= 110; ++x) v.push_back(particles[pmap_index(particle_map[200][x])].life);
        return v;
    };
    create_particle(-1, 99, 200, SPRK);
    run(fb, 30);
    EXPECT_EQ(lives(), std::vector<int>(11, 10));
    create_particle(-1, 111, 200, SPRK);
    run(fb, 60);
    EXPECT_EQ(lives(), std::vector<int>(11, 0));
}

}  // namespace
