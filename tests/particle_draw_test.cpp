// Tests of the particle drawing: the border removal, the element table of drawings in
// every display mode (centre, side and corner pixels on black, and the glow it feeds),
// the blob halo, the ACID life clamp, the heat mode and the stick figure's own pixel.
#include "render/particle_draw.h"

#include <gtest/gtest.h>

#include <ostream>

#include "render/display_mode.h"
#include "render/draw_shapes.h"
#include "render/palettes.h"
#include "render/world_pixels.h"
#include "sim/particle_map.h"
#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using ParticleDrawTest = SceneTest;

constexpr int PX = 100, PY = 100;  // the drawn particle's pixel; its glow cell is (25, 25)

struct DrawCase {
    int element;
    int life;
    int mode;
    uint32_t centre;  // (PX, PY)
    uint32_t side;    // (PX + 1, PY)
    uint32_t corner;  // (PX + 1, PY + 1)
    Rgb glow;         // glow of the particle's cell afterwards
};

std::ostream& operator<<(std::ostream& os, const DrawCase& k) {
    return os << elements[k.element].name << " life " << k.life << " mode " << k.mode;
}

// Expected pixels worked out by hand from the blend rule (new x a + old x (255 - a)) >> 8
// on a black background.
// clang-format off
const DrawCase DRAW_CASES[] = {
    // An element without a row: its table colour; in the blob mode a halo at 223 / 112.
    {DUST, 0, 0, 0xFFE0A0, 0, 0, {}},
    {DUST, 0, 3, 0xFFE0A0, 0, 0, {}},
    {DUST, 0, 4, 0xFFE0A0, 0xDEC38B, 0x6F6246, {}},
    {DUST, 0, 6, 0xFFE0A0, 0, 0, {}},
    {WOOD, 0, 6, 0xC0A040, 0, 0, {}},
    // Sprites in the plain modes, a pixel and a glow add in the glowing ones.
    {NEUT, 0, 0, 0x18A8BF, 0x0C545F, 0x041C1F, {}},
    {NEUT, 0, 3, 0x20E0FF, 0, 0, {0, 8, 12}},
    {NEUT, 0, 4, 0x20E0FF, 0x1BC3DE, 0x0E626F, {0, 8, 12}},
    {PHOT, 0, 2, 0xBFBFBF, 0x5F5F5F, 0x1F1F1F, {}},
    {PHOT, 0, 6, 0xFFFFFF, 0, 0, {12, 12, 12}},
    {THDR, 0, 0, 0xBFBF78, 0x5F5F3C, 0x1F1F14, {}},
    {THDR, 0, 3, 0xFFFFA0, 0, 0, {12, 16, 20}},
    {SPRK, 0, 1, 0xFFFF80, 0, 0, {}},
    {SPRK, 0, 3, 0xFFFF80, 0, 0, {8, 12, 16}},
    // A switch shows bright green only when switched on; its halo keeps the table colour.
    {SWCH, 10, 0, 0x11D918, 0, 0, {}},
    {SWCH, 10, 3, 0x11D918, 0, 0, {}},
    {SWCH, 10, 4, 0x11D918, 0x0D330E, 0x071907, {}},
    {SWCH, 9, 0, 0x103B11, 0, 0, {}},
    {SWCH, 0, 6, 0x103B11, 0, 0, {}},
    // Liquid crystal: grey 80 + 10 x life.
    {LCRY, 10, 3, 0xB4B4B4, 0, 0, {}},
    {LCRY, 0, 3, 0x505050, 0, 0, {}},
    {LCRY, 10, 0, 0x878787, 0x434343, 0x161616, {}},
    // Smoke and steam: diamonds in the plain modes, only glow in the glowing ones.
    {SMKE, 0, 0, 0x0B0B0B, 0x0E0E0E, 0x0A0A0A, {}},
    {SMKE, 0, 3, 0, 0, 0, {10, 10, 10}},
    {SMKE, 0, 4, 0, 0x1D1D1D, 0x0E0E0E, {10, 10, 10}},
    {WTRV, 0, 0, 0x0B0B12, 0x0E0E17, 0x0A0A11, {}},
    {WTRV, 0, 3, 0, 0, 0, {53, 53, 85}},
    // Plasma by its life: entry 63 is (59, 64, 140).
    {PLSM, 63, 0, 0x2C3069, 0x161834, 0x070811, {}},
    {PLSM, 63, 3, 0, 0, 0, {7, 8, 17}},
    {PLSM, 63, 4, 0, 0, 0, {7, 8, 17}},
    // Fire: a bright sprite or only glow; at life 0 it is a plain pixel.
    {FIRE, 20, 0, 0xA02814, 0x3C0F07, 0x140502, {}},
    {FIRE, 150, 1, 0xFFD4C0, 0x5F4F48, 0x1F1A18, {}},
    {FIRE, 150, 3, 0, 0, 0, {37, 9, 4}},
    {FIRE, 150, 4, 0, 0, 0, {37, 9, 4}},
    {FIRE, 0, 3, 0xFF1000, 0, 0, {}},
    // Lava: the same sprite in every mode, with glow in the glowing ones.
    {LAVA, 10, 0, 0xF45A15, 0x3D1605, 0, {}},
    {LAVA, 10, 3, 0xF45A15, 0x3D1605, 0, {7, 2, 0}},
    {LAVA, 200, 0, 0xFFC074, 0x3F301D, 0, {}},
    {LAVA, 0, 0, 0xE05010, 0, 0, {}},
    // Patterns of the fancy mode; elsewhere these are plain pixels.
    {WATR, 0, 6, 0x0C1251, 0x060928, 0x060928, {}},
    {WATR, 0, 3, 0x2030D0, 0, 0, {}},
    {DSTW, 0, 6, 0x0C1251, 0x060928, 0x060928, {}},
    {MWAX, 0, 6, 0xE0E0AA, 0x23231A, 0x11110D, {}},
    {OIL, 0, 6, 0x191906, 0x0A0A02, 0x0A0A02, {}},
    {SLTW, 0, 6, 0x191F5D, 0x0C0F2E, 0x0C0F2E, {}},
    {LN2, 0, 6, 0x323E57, 0x191F2B, 0x191F2B, {}},
    {NITR, 0, 6, 0x0C5706, 0x062B03, 0x062B03, {}},
    {LRBD, 0, 6, 0x424242, 0x212121, 0x212121, {}},
    {NBLE, 0, 6, 0x5B1C08, 0x2D0E04, 0x1B0802, {}},
    {GAS, 0, 6, 0xB3B300, 0x4F4F00, 0x313100, {}},
    {GAS, 0, 2, 0xE0FF20, 0, 0, {}},
    // Radioactive elements: a sprite without corners, and the halo beyond.
    {PLUT, 0, 6, 0x305418, 0x182A0C, 0, {}},
    {URAN, 0, 6, 0x545418, 0x2A2A0C, 0, {}},
    {PLUT, 0, 0, 0x407020, 0, 0, {}},
    // Acid in its own colour; dimmed when nearly spent, with its own blob halo.
    {ACID, 100, 0, 0xED55FF, 0, 0, {}},
    {ACID, 100, 6, 0x5C2163, 0x250D27, 0x250D27, {}},
    {ACID, 48, 4, 0x3B153F, 0x331236, 0x19091B, {}},
    // The heat mode: one pixel in the heat colour, nothing else.
    {FIRE, 150, 5, pack_rgb(heat_palette[heat_index(422.0f)]), 0, 0, {}},
    {NEUT, 0, 5, pack_rgb(heat_palette[heat_index(26.0f)]), 0, 0, {}},
};
// clang-format on

TEST_F(ParticleDrawTest, ElementsInEveryMode) {
    for (const DrawCase& k : DRAW_CASES) {
        SCOPED_TRACE(k);
        world_reset();
        fb.assign(fb.size(), 0);
        display_mode = k.mode;
        const int i = place(k.element, PX, PY);
        particles[i].life = k.life;
        draw_particle(fb.data(), i);
        EXPECT_EQ(pixel(PX, PY), k.centre);
        EXPECT_EQ(pixel(PX + 1, PY), k.side);
        EXPECT_EQ(pixel(PX + 1, PY + 1), k.corner);
        EXPECT_EQ(glow_r[25][25], k.glow.r);
        EXPECT_EQ(glow_g[25][25], k.glow.g);
        EXPECT_EQ(glow_b[25][25], k.glow.b);
        EXPECT_EQ(particles[i].type, k.element);
    }
}

TEST_F(ParticleDrawTest, BorderParticlesAreRemovedEvenWhilePaused) {
    struct Spot {
        int x, y;
        bool removed;
    };
    const Spot spots[] = {{3, 100, true}, {4, 100, false}, {607, 100, false}, {608, 100, true},
                          {100, 3, true}, {100, 4, false}, {100, 379, false}, {100, 380, true}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        world_reset();
        fb.assign(fb.size(), 0);
        paused = 1;
        const int i = place(DUST, s.x, s.y);
        step_particles(fb.data(), 0, 1, paint_particle);
        EXPECT_EQ(particles[i].type == 0, s.removed);
        EXPECT_EQ(particle_map[s.y][s.x] == 0, s.removed);
        EXPECT_EQ(pixel(s.x, s.y), s.removed ? 0u : elements[DUST].colour);
        if (s.removed) {
            EXPECT_EQ(free_head, i);
        }
    }
}

TEST_F(ParticleDrawTest, FreeSlotIsNeitherRemovedNorDrawn) {
    // A slot freed during its own step, lying in the border: removing it again would put
    // it on the free list twice.
    const int i = place(DUST, 2, 100);
    remove_particle(i);
    const int head = free_head, next = particles[i].life;
    draw_particle(fb.data(), i);
    EXPECT_EQ(free_head, head);
    EXPECT_EQ(particles[i].life, next);
    EXPECT_EQ(pixel(2, 100), 0u);
}

TEST_F(ParticleDrawTest, FireAndPlasmaShowOnlyThroughTheGlowInFireMode) {
    display_mode = MODE_FIRE;
    const int f = place(FIRE, 100, 100);
    particles[f].life = 120;
    const int p = place(PLSM, 200, 100);
    particles[p].life = 150;
    for (int y = 0; y < SIM_H; ++y)
        for (int x = 0; x < SIM_W; ++x) fb[y * SCREEN_W + x] = 0x010203;
    draw_particle(fb.data(), f);
    draw_particle(fb.data(), p);
    for (int y = 0; y < SIM_H; ++y)
        for (int x = 0; x < SIM_W; ++x) ASSERT_EQ(pixel(x, y), 0x010203u) << x << ", " << y;
    EXPECT_GT(glow_r[25][25], 0);
    EXPECT_GT(glow_r[25][50], 0);
}

TEST_F(ParticleDrawTest, LavaAtRestGlowsByItsIndexParity) {
    display_mode = MODE_FANCY;
    const int a = place(LAVA, 100, 100);
    const int b = place(LAVA, 200, 100);
    ASSERT_EQ(a % 2, 0);
    ASSERT_EQ(b % 2, 1);
    draw_particle(fb.data(), a);
    draw_particle(fb.data(), b);
    EXPECT_EQ(glow_r[25][25], 3);
    EXPECT_EQ(glow_g[25][25], 0);
    EXPECT_EQ(glow_r[25][50], 3);
    EXPECT_EQ(glow_g[25][50], 1);
}

TEST_F(ParticleDrawTest, GlowAddsAreCapped) {
    display_mode = MODE_FIRE;
    struct CapCase {
        int element;
        int life;
        uint8_t before;
        uint8_t after_r;
    };
    const CapCase cases[] = {
        {SMKE, 0, 45, 50},    // smoke stops at 50
        {SMKE, 0, 200, 50},   // and brings a brighter glow down to 50
        {PHOT, 0, 250, 255},  // others stop at 255
        {WTRV, 0, 70, 80},    // steam: the smaller of 160 / 2 and 70 + 160 / 3
        {WTRV, 0, 10, 63},
    };
    for (const CapCase& k : cases) {
        SCOPED_TRACE(elements[k.element].name);
        world_reset();
        display_mode = MODE_FIRE;
        glow_r[25][25] = k.before;
        const int i = place(k.element, PX, PY);
        particles[i].life = k.life;
        draw_particle(fb.data(), i);
        EXPECT_EQ(glow_r[25][25], k.after_r);
    }
}

TEST_F(ParticleDrawTest, DiamondAlphas) {
    display_mode = MODE_VELOCITY;
    const int i = place(SMKE, PX, PY);
    draw_particle(fb.data(), i);
    // Centre 30; sides 30 then 10; distance 2: 10 then 20; distance 3: 10.
    EXPECT_EQ(pixel(PX, PY), 0x0B0B0Bu);
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_EQ(pixel(PX + dx, PY + dy), 0x0E0E0Eu);
    for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {1, 1}, {-1, -1}, {0, 2}, {1, -1}})
        EXPECT_EQ(pixel(PX + dx, PY + dy), 0x0A0A0Au);
    for (auto [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, -3}, {2, 1}, {-1, 2}})
        EXPECT_EQ(pixel(PX + dx, PY + dy), 0x030303u);
    for (auto [dx, dy] : {std::pair{4, 0}, {2, 2}, {-3, 1}, {0, 4}}) EXPECT_EQ(pixel(PX + dx, PY + dy), 0u);
}

TEST_F(ParticleDrawTest, RadiationHaloLeavesACrossFree) {
    display_mode = MODE_FANCY;
    const int i = place(URAN, PX, PY);
    draw_particle(fb.data(), i);
    const uint32_t faint = 0x020200;  // (112, 112, 32) at alpha 5
    for (int a = 2; a <= 9; ++a) {
        for (int b = 2; b <= 9; ++b) {
            EXPECT_EQ(pixel(PX + a, PY - b), faint);
            EXPECT_EQ(pixel(PX - a, PY + b), faint);
            EXPECT_EQ(pixel(PX + a, PY + b), faint);
            EXPECT_EQ(pixel(PX - a, PY - b), faint);
        }
    }
    for (int d = 2; d <= 10; ++d) {
        EXPECT_EQ(pixel(PX + d, PY), 0u);
        EXPECT_EQ(pixel(PX, PY - d), 0u);
        EXPECT_EQ(pixel(PX + d, PY + 1), 0u);
        EXPECT_EQ(pixel(PX + 10, PY + d), 0u);
    }
}

TEST_F(ParticleDrawTest, HaloNearTheWorldEdgeIsClipped) {
    display_mode = MODE_FANCY;
    const int i = place(PLUT, 4, 379);
    fb.assign(fb.size(), 0);
    draw_particle(fb.data(), i);
    EXPECT_EQ(pixel(4 + 2, 379 - 2), 0x010200u);  // (64, 112, 32) at alpha 5
    for (int x = 0; x < SCREEN_W; ++x)
        for (int y = SIM_H; y < SCREEN_H; ++y) ASSERT_EQ(pixel(x, y), 0u) << x << ", " << y;
}

TEST_F(ParticleDrawTest, AcidLifeIsClampedAndDimsItsColour) {
    struct AcidCase {
        int life;
        int clamped;
        uint32_t colour;
    };
    const AcidCase cases[] = {
        {300, 255, 0xED55FF}, {255, 255, 0xED55FF}, {100, 100, 0xED55FF}, {51, 51, 0xED55FF},
        {50, 50, 0x762A7F},   {48, 48, 0x3B153F},   {47, 47, 0x1A091C},   {46, 48, 0x3B153F},
        {0, 48, 0x3B153F},    {-20, 48, 0x3B153F},
    };
    for (const AcidCase& k : cases) {
        SCOPED_TRACE(k.life);
        world_reset();
        display_mode = MODE_PRESSURE;
        const int i = place(ACID, PX, PY);
        particles[i].life = k.life;
        draw_particle(fb.data(), i);
        EXPECT_EQ(particles[i].life, k.clamped);
        EXPECT_EQ(pixel(PX, PY), k.colour);
    }
}

TEST_F(ParticleDrawTest, AcidKeepsItsLifeInTheHeatMode) {
    display_mode = MODE_HEAT;
    const int i = place(ACID, PX, PY);
    particles[i].life = 30;
    draw_particle(fb.data(), i);
    EXPECT_EQ(particles[i].life, 30);
}

TEST_F(ParticleDrawTest, DrawingWithoutAFramebufferKeepsItsStateChanges) {
    display_mode = MODE_FIRE;
    const int a = place(ACID, PX, PY);
    particles[a].life = 10;
    const int s = place(STKM, 200, 200);
    const int f = place(FIRE, 300, 200);
    particles[f].life = 100;
    for (int i : {a, s, f}) draw_particle(nullptr, i);
    EXPECT_EQ(particles[a].life, 48);
    EXPECT_EQ(stickman_present, 1);
    EXPECT_EQ(glow_r[50][75], 0);
}

TEST_F(ParticleDrawTest, HeatModeColoursByTemperature) {
    display_mode = MODE_HEAT;
    struct HeatCase {
        float temperature;
        int entry;
    };
    for (const HeatCase& k : {HeatCase{22.0f, 42}, {-273.0f, 0}, {3500.0f, 511}, {1000.0f, 181}}) {
        SCOPED_TRACE(k.temperature);
        world_reset();
        display_mode = MODE_HEAT;
        const int i = place(STNE, PX, PY);
        temperature_of(i) = k.temperature;
        draw_particle(fb.data(), i);
        EXPECT_EQ(pixel(PX, PY), pack_rgb(heat_palette[k.entry]));
    }
}

TEST_F(ParticleDrawTest, StickFigureDrawsItsOwnPixelOutsideTheHeatMode) {
    for (int mode = 0; mode < DISPLAY_MODE_COUNT; ++mode) {
        SCOPED_TRACE(mode);
        world_reset();
        display_mode = mode;
        for (int y = 0; y < SIM_H; ++y)
            for (int x = 0; x < SIM_W; ++x) fb[y * SCREEN_W + x] = 0x010203;
        const int i = place(STKM, PX, PY);
        stickman[2] = WATR;
        draw_particle(fb.data(), i);
        if (mode == MODE_HEAT) {
            EXPECT_EQ(pixel(PX, PY), 0x010203u);
            EXPECT_EQ(stickman_present, 0);
        } else {
            EXPECT_EQ(pixel(PX, PY), 0u);
            EXPECT_EQ(stickman_present, 1);
        }
    }
}

TEST_F(ParticleDrawTest, PausedFrameDrawsEveryParticle) {
    display_mode = MODE_VELOCITY;
    paused = 1;
    const int a = place(DUST, 50, 60);
    const int b = place(WATR, 51, 60);
    particles[b].vx = 3.0f;  // paused: nothing moves
    step_particles(fb.data(), 0, 1, paint_particle);
    EXPECT_EQ(pixel(50, 60), elements[DUST].colour);
    EXPECT_EQ(pixel(51, 60), elements[WATR].colour);
    EXPECT_EQ(particles[a].x, 50.0f);
    EXPECT_EQ(particles[b].x, 51.0f);
}

// Where the table says an element is drawn as one pixel of a colour alone, the painter
// draws exactly that pixel in that colour and nothing else (no glow either).
TEST_F(ParticleDrawTest, OwnPixelColoursAreWhatThePainterDraws) {
    for (int mode = 0; mode < DISPLAY_MODE_COUNT; ++mode) {
        display_mode = mode;
        const uint32_t* own = own_pixel_colours();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own[NONE], NOT_OWN_PIXEL);
        for (int e = 1; e < ELEMENT_COUNT; ++e) {
            if (own[e] == NOT_OWN_PIXEL) continue;
            SCOPED_TRACE(testing::Message() << elements[e].name << " mode " << mode);
            world_reset();
            display_mode = mode;
            fb.assign(fb.size(), 0);
            const int i = place(e, PX, PY);
            paint_particle(fb.data(), i, PX, PY);
            EXPECT_EQ(pixel(PX, PY), own[e]);
            int others = 0;
            for (uint32_t v : fb) others += v != 0;
            EXPECT_EQ(others, own[e] != 0 ? 1 : 0);
            EXPECT_EQ(glow_r[25][25] | glow_g[25][25] | glow_b[25][25], 0);
        }
    }
    display_mode = DISPLAY_MODE_COUNT;
    EXPECT_EQ(own_pixel_colours(), nullptr);
}

// The pass writing the own-pixel elements itself draws the same picture and leaves the
// same world as the pass that hands every particle to the painter, in every mode.
TEST_F(ParticleDrawTest, PassWithOwnPixelColoursDrawsWhatThePainterDraws) {
    for (int mode = 0; mode < DISPLAY_MODE_COUNT; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::vector<uint32_t> pictures[2];
        std::vector<float> temperatures[2];
        for (int with_table = 0; with_table < 2; ++with_table) {
            world_reset();
            rng_seed(99);
            display_mode = mode;
            fb.assign(fb.size(), 0);
            for (int e = 1; e < ELEMENT_COUNT; ++e)
                for (int k = 0; k < 3; ++k) place(e, 20 + 9 * e, 100 + 3 * k);
            rebuild_particle_map();
            if (with_table)
                step_live_particles(fb.data(), paint_particle, own_pixel_colours());
            else
                step_live_particles(fb.data(), paint_particle);
            pictures[with_table] = fb;
            for (int i = 0; i < MAX_PARTICLES; ++i) temperatures[with_table].push_back(temperature_of(i));
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        EXPECT_EQ(temperatures[0], temperatures[1]);
    }
}

}  // namespace

namespace {

TEST(DrawShapesTest, BlendMatchesTheWorldPixelBlend) {
    std::vector<uint32_t> a(SCREEN_W * SCREEN_H), b(SCREEN_W * SCREEN_H);
    rng_seed(7);
    for (int n = 0; n < 20000; ++n) {
        const int x = R(SIM_W + 20) - 10, y = R(SIM_H + 20) - 10;
        const uint32_t old = static_cast<uint32_t>(rand15()) << 9 ^ static_cast<uint32_t>(rand15());
        const Rgb c = unpack_rgb(static_cast<uint32_t>(rand15()) << 9 ^ static_cast<uint32_t>(rand15()));
        const int alpha = n % 3 == 0 ? 255 : R(256);
        if (in_world(x, y)) a[y * SCREEN_W + x] = b[y * SCREEN_W + x] = old & 0xFFFFFF;
        blend(a.data(), x, y, c, alpha);
        blend_world_pixel(b.data(), x, y, c.r, c.g, c.b, alpha);
    }
    EXPECT_EQ(a, b);
}

}  // namespace
