// The element table of drawings. Each row names an element and a condition, and how a
// matching particle is drawn in the plain modes and in the glowing modes; the rows are
// tested in order and the first that matches draws. A missing form draws the default:
// one pixel of the element's table colour.
#include "render/element_drawings.h"

#include <array>

#include "render/display_mode.h"
#include "render/draw_shapes.h"
#include "sim/elements.h"
#include "sim/pipeline.h"

namespace {

struct Spot {
    uint32_t* fb;
    Particle& p;
    int index;
    int nx;
    int ny;
    int mode;
};

using Drawing = void (*)(const Spot&);

enum class When : uint8_t {
    ALWAYS,
    FANCY,       // only in the fancy mode; elsewhere the element falls through
    LIFE_IS_10,  // a switched-on SWCH
    LIFE_NOT_0,
};

struct DrawingRow {
    int element;
    When when;
    Drawing plain;    // modes 0, 1, 2; nullptr: the default pixel
    Drawing glowing;  // modes 3, 4, 6; nullptr: the default pixel
};

constexpr Rgb rgb(int r, int g, int b) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// Holds a computed channel to a byte.
constexpr uint8_t byte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// v, or `to` once v reaches `from`: the colour caps of fire and lava.
constexpr int capped(int v, int from, int to) { return v >= from ? to : v; }

Rgb table_rgb(int type) { return unpack_rgb(elements[type].colour); }

void own_pixel(const Spot& s) { put_pixel(s.fb, s.nx, s.ny, elements[s.p.type].colour); }

void glow(const Spot& s, int r, int g, int b, int cap = 255) { glow_add(s.nx, s.ny, r, g, b, cap); }

void fancy_pattern(const Spot& s, Rgb c, int a, int b, int corner) {
    pattern(s.fb, s.nx, s.ny, c, a, b, corner);
}

void soft_sprite(const Spot& s, Rgb c) { sprite(s.fb, s.nx, s.ny, c, 192, 96, 32); }

void radioactive(const Spot& s, Rgb c) {
    sprite(s.fb, s.nx, s.ny, c, 192, 96, NO_RING);
    radiation_halo(s.fb, s.nx, s.ny, c);
}

void draw_acid(const Spot& s) {
    clamp_acid_life(s.p);
    int k = 255 / ((s.p.life - 46) * 28);
    if (k == 0) k = 1;
    const Rgb base = table_rgb(ACID);
    const Rgb c = rgb(base.r / k, base.g / k, base.b / k);
    if (s.mode == MODE_FANCY) {
        fancy_pattern(s, c, 100, 40, 40);
        return;
    }
    blend(s.fb, s.nx, s.ny, c, 255);
    if (s.mode == MODE_BLOB) sprite(s.fb, s.nx, s.ny, c, NO_RING, 223, 112);
}

// Steam's diamond is its colour divided by 1.6 (5/8 exactly), truncated.
void draw_steam_diamond(const Spot& s) {
    const Rgb c = table_rgb(WTRV);
    diamond(s.fb, s.nx, s.ny, rgb(c.r * 5 / 8, c.g * 5 / 8, c.b * 5 / 8));
}

// Steam's glow channel becomes the smaller of c / 2 and its old value + c / 3.
void steam_glow_channel(uint8_t& glow_value, int c) {
    const int raised = glow_value + c / 3;
    glow_value = byte(raised < c / 2 ? raised : c / 2);
}

void draw_steam_glow(const Spot& s) {
    const Rgb c = table_rgb(WTRV);
    const int cx = s.nx / CELL_SIZE, cy = s.ny / CELL_SIZE;
    steam_glow_channel(glow_r[cy][cx], c.r);
    steam_glow_channel(glow_g[cy][cx], c.g);
    steam_glow_channel(glow_b[cy][cx], c.b);
}

Rgb crystal_grey(int life) {
    const uint8_t l = byte(80 + 10 * life);
    return rgb(l, l, l);
}

void draw_fire_sprite(const Spot& s) {
    const int life = s.p.life;
    const Rgb c =
        rgb(byte(capped(8 * life, 249, 255)), byte(capped(2 * life, 193, 212)), byte(capped(life, 129, 192)));
    sprite(s.fb, s.nx, s.ny, c, 255, 96, 32);
}

void draw_fire_glow(const Spot& s) {
    const int life = s.p.life;
    glow(s, capped(life / 4, 256, 255), capped(life / 16, 193, 212), capped(life / 32, 129, 192));
}

Rgb lava_colour(int life) {
    return rgb(byte(capped(224 + 2 * life, 256, 255)), byte(capped(life + 80, 193, 192)),
               byte(capped(life / 2 + 16, 129, 128)));
}

void draw_lava_sprite(const Spot& s) { sprite(s.fb, s.nx, s.ny, lava_colour(s.p.life), 255, 64, NO_RING); }

// clang-format off
constexpr DrawingRow DRAWING_ROWS[] = {
    {MWAX, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(224, 224, 170), 255, 40, 20); }},
    {ACID, When::ALWAYS, draw_acid, draw_acid},
    {OIL, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(64, 64, 16), 100, 40, 40); }},
    {NEUT, When::ALWAYS,
        [](const Spot& s) { soft_sprite(s, rgb(32, 224, 255)); },
        [](const Spot& s) { own_pixel(s); glow(s, 0, 8, 12); }},
    {PLUT, When::FANCY, nullptr, [](const Spot& s) { radioactive(s, rgb(64, 112, 32)); }},
    {URAN, When::FANCY, nullptr, [](const Spot& s) { radioactive(s, rgb(112, 112, 32)); }},
    {SLTW, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(64, 80, 240), 100, 50, 50); }},
    {PHOT, When::ALWAYS,
        [](const Spot& s) { soft_sprite(s, rgb(255, 255, 255)); },
        [](const Spot& s) { own_pixel(s); glow(s, 12, 12, 12); }},
    {SWCH, When::LIFE_IS_10,
        [](const Spot& s) { blend(s.fb, s.nx, s.ny, rgb(17, 217, 24), 255); },
        [](const Spot& s) { blend(s.fb, s.nx, s.ny, rgb(17, 217, 24), 255); }},
    {LN2, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(128, 160, 223), 100, 50, 50); }},
    {SMKE, When::ALWAYS,
        [](const Spot& s) { diamond(s.fb, s.nx, s.ny, rgb(100, 100, 100)); },
        [](const Spot& s) { glow(s, 10, 10, 10, 50); }},
    {WATR, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(32, 48, 208), 100, 50, 50); }},
    {DSTW, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(32, 48, 208), 100, 50, 50); }},
    {NITR, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(32, 224, 16), 100, 50, 50); }},
    {LRBD, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(170, 170, 170), 100, 50, 50); }},
    {NBLE, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(235, 73, 23), 100, 50, 30); }},
    {GAS, When::FANCY, nullptr, [](const Spot& s) { fancy_pattern(s, rgb(255, 255, 0), 180, 80, 50); }},
    {WTRV, When::ALWAYS, draw_steam_diamond, draw_steam_glow},
    {THDR, When::ALWAYS,
        [](const Spot& s) { soft_sprite(s, rgb(255, 255, 160)); },
        [](const Spot& s) { own_pixel(s); glow(s, 12, 16, 20); }},
    {LCRY, When::ALWAYS,
        [](const Spot& s) { soft_sprite(s, crystal_grey(s.p.life)); },
        [](const Spot& s) { put_pixel(s.fb, s.nx, s.ny, pack_rgb(crystal_grey(s.p.life))); }},
    {PLSM, When::ALWAYS,
        [](const Spot& s) { soft_sprite(s, plasma_colour(s.p.life)); },
        [](const Spot& s) { const Rgb c = plasma_colour(s.p.life); glow(s, c.r / 8, c.g / 8, c.b / 8); }},
    {FIRE, When::LIFE_NOT_0, draw_fire_sprite, draw_fire_glow},
    {LAVA, When::LIFE_NOT_0, draw_lava_sprite,
        [](const Spot& s) {
            draw_lava_sprite(s);
            const Rgb c = lava_colour(s.p.life);
            glow(s, c.r / 32, c.g / 32, c.b / 32);
        }},
    {LAVA, When::ALWAYS,  // life 0: the row above takes every other lava
        own_pixel,
        [](const Spot& s) { own_pixel(s); glow(s, 3, s.index % 2, 0); }},
    {SPRK, When::ALWAYS, own_pixel, [](const Spot& s) { own_pixel(s); glow(s, 8, 12, 16); }},
};
// clang-format on

constexpr int ROW_COUNT = static_cast<int>(std::size(DRAWING_ROWS));

// The first row of each element and, for each row, the next row of the same element
// (-1 for none): the rows an element is tested against, in table order.
constexpr auto FIRST_ROW = [] {
    std::array<int, ELEMENT_COUNT> first{};
    first.fill(-1);
    for (int r = ROW_COUNT - 1; r >= 0; --r) first[static_cast<std::size_t>(DRAWING_ROWS[r].element)] = r;
    return first;
}();

constexpr auto NEXT_ROW = [] {
    std::array<int, ROW_COUNT> next{};
    for (int r = 0; r < ROW_COUNT; ++r) {
        next[static_cast<std::size_t>(r)] = -1;
        for (int q = r + 1; q < ROW_COUNT; ++q) {
            if (DRAWING_ROWS[q].element == DRAWING_ROWS[r].element) {
                next[static_cast<std::size_t>(r)] = q;
                break;
            }
        }
    }
    return next;
}();

// Per element: no row at all, or only rows for the fancy mode.
constexpr auto PLAIN_OUTSIDE_FANCY = [] {
    std::array<bool, ELEMENT_COUNT> plain{};
    for (int e = 0; e < ELEMENT_COUNT; ++e) {
        plain[static_cast<std::size_t>(e)] = true;
        for (int r = FIRST_ROW[static_cast<std::size_t>(e)]; r != -1; r = NEXT_ROW[static_cast<std::size_t>(r)])
            if (DRAWING_ROWS[r].when != When::FANCY) plain[static_cast<std::size_t>(e)] = false;
    }
    return plain;
}();

bool row_applies(When when, const Particle& p, int mode) {
    switch (when) {
        case When::ALWAYS:
            return true;
        case When::FANCY:
            return mode == MODE_FANCY;
        case When::LIFE_IS_10:
            return p.life == 10;
        case When::LIFE_NOT_0:
            return p.life != 0;
    }
    return false;
}

}  // namespace

void draw_by_element(uint32_t* fb, int index, int nx, int ny, int mode) {
    Particle& p = particles[index];
    const Spot s{fb, p, index, nx, ny, mode};
    const bool glowing = is_glowing_mode(mode);
    for (int r = FIRST_ROW[static_cast<std::size_t>(p.type)]; r != -1;
         r = NEXT_ROW[static_cast<std::size_t>(r)]) {
        const DrawingRow& row = DRAWING_ROWS[r];
        if (!row_applies(row.when, p, mode)) continue;
        const Drawing d = glowing ? row.glowing : row.plain;
        if (d != nullptr) {
            d(s);
        } else {
            own_pixel(s);
        }
        return;
    }
    own_pixel(s);
}

bool drawn_as_own_pixel(int type, int mode) {
    if (mode == MODE_FANCY) return FIRST_ROW[static_cast<std::size_t>(type)] == -1;
    return PLAIN_OUTSIDE_FANCY[static_cast<std::size_t>(type)];
}
