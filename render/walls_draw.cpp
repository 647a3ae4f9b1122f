// The wall pass of the frame step: paints each wall cell's 4 x 4 pattern, marks the
// particle map where a wall stops particles, feeds the glow field from charged walls
// and lets wall charge decay. In the blob display mode every painted wall pixel also
// gets a soft glow around it.
#include "render/walls_draw.h"

#include <cstring>

#include "render/world_pixels.h"
#include "sim/world.h"

namespace {

// A 4 x 4 pixel set, bit k * 4 + l for column l and row k of the cell; written as
// 16 characters row by row, 'X' for a pixel of the set.
constexpr uint16_t pixels(const char (&rows)[17]) {
    uint16_t mask = 0;
    for (int i = 0; i < 16; ++i)
        if (rows[i] == 'X') mask = static_cast<uint16_t>(mask | (1u << i));
    return mask;
}

constexpr uint16_t FULL = pixels(
    "XXXX"
    "XXXX"
    "XXXX"
    "XXXX");
constexpr uint16_t SPARSE = pixels(
    "X.X."
    "...."
    ".X.X"
    "....");
constexpr uint16_t GRID = pixels(
    "X.X."
    "...."
    "X.X."
    "....");  // even world x and y
constexpr uint16_t ODD_HOLES = pixels(
    "XXXX"
    "X.X."
    "XXXX"
    "X.X.");  // all but odd l and k
constexpr uint16_t ODD_ONLY = pixels(
    "...."
    ".X.X"
    "...."
    ".X.X");
constexpr uint16_t EHOLE_OPEN = pixels(
    "XXXX"
    ".XXX"
    "XXXX"
    ".XXX");

// How a wall cell looks in one charge state.
struct WallLook {
    uint16_t drawn;   // pixels painted
    uint32_t colour;  // 0xRRGGBB of the painted pixels
    uint16_t alt;     // painted pixels that take alt_colour instead
    uint32_t alt_colour;
    uint16_t cleared;  // pixels set to 0 after the painting
    bool marks;        // its 16 pixels become PMAP_WALL in the particle map
};

// A wall code's looks without and with charge, and the glow a charged cell adds to
// each channel (capped at 255; 255 sets the channel full).
struct WallStyle {
    WallLook idle;
    WallLook charged;
    uint8_t glow_r, glow_g, glow_b;
};

constexpr WallLook plain(uint16_t drawn, uint32_t colour) { return {drawn, colour, 0, 0, 0, false}; }
constexpr WallLook NOTHING = plain(0, 0);

constexpr WallLook marking(uint16_t drawn, uint32_t colour) { return {drawn, colour, 0, 0, 0, true}; }
// WALL_CONDUCTIVE: all 16 pixels, light grey where world x and y are both even.
constexpr WallLook CONDUCTIVE_LOOK = {FULL, 0x808080, GRID, 0xC0C0C0, 0, true};
// A charged WALL_EHOLE: painted open, then the four even pixels blacked out.
constexpr WallLook EHOLE_CHARGED_LOOK = {EHOLE_OPEN, 0x242424, 0, 0, GRID, false};

// clang-format off
constexpr WallStyle wall_styles[] = {
    // idle look                  charged look                   charged glow r, g, b
    {NOTHING,                     NOTHING,                       0, 0, 0},        // 0 none
    {marking(FULL, 0x808080),     marking(FULL, 0x808080),       0, 0, 0},        // WALL_SOLID
    {plain(SPARSE, 0x808080),     plain(SPARSE, 0x808080),       0, 0, 0},        // WALL_ABSORB
    {plain(GRID, 0xC0C0C0),       plain(GRID, 0xC0C0C0),         16, 16, 16},     // WALL_LIQUID
    {plain(SPARSE, 0x8080FF),     plain(SPARSE, 0x8080FF),       0, 0, 0},        // WALL_FAN
    {NOTHING,                     NOTHING,                       0, 0, 0},        // WALL_STREAM (streamlines)
    {plain(SPARSE, 0xFF8080),     plain(SPARSE, 0xFF8080),       255, 32, 8},     // WALL_DETECTOR
    {marking(ODD_HOLES, 0x808080), plain(ODD_ONLY, 0x808080),    128, 128, 128},  // WALL_ELECTRONIC
    {CONDUCTIVE_LOOK,             CONDUCTIVE_LOOK,               16, 16, 16},     // WALL_CONDUCTIVE
    {plain(SPARSE, 0x3C3C3C),     plain(SPARSE, 0x3C3C3C),       0, 0, 0},        // WALL_AIR
    {plain(SPARSE, 0x575757),     plain(SPARSE, 0x575757),       0, 0, 0},        // WALL_GRANULAR
    {plain(GRID, 0xFFFF22),       plain(GRID, 0xFFFF22),         16, 16, 16},     // WALL_CONDUCTOR
    {plain(GRID, 0x242424),       EHOLE_CHARGED_LOOK,            16, 16, 16},     // WALL_EHOLE
    {plain(SPARSE, 0x579777),     plain(SPARSE, 0x579777),       0, 0, 0},        // WALL_GAS
};
// clang-format on
constexpr int WALL_STYLE_COUNT = sizeof(wall_styles) / sizeof(wall_styles[0]);
static_assert(WALL_STYLE_COUNT == WALL_GAS + 1);

constexpr int BLOB_MODE = 4;

void paint(uint32_t* fb, int x0, int y0, const WallLook& look) {
    const bool glow = display_mode == BLOB_MODE;
    // All 16 pixels in one colour, no glow: the same stores without the pixel tests.
    if (!glow && look.drawn == FULL && look.alt == 0 && look.cleared == 0) {
        for (int k = 0; k < CELL_SIZE; ++k)
            for (int l = 0; l < CELL_SIZE; ++l) fb[(y0 + k) * SCREEN_W + x0 + l] = look.colour;
        return;
    }
    for (int k = 0; k < CELL_SIZE; ++k) {
        for (int l = 0; l < CELL_SIZE; ++l) {
            const uint16_t bit = static_cast<uint16_t>(1u << (k * CELL_SIZE + l));
            if (!(look.drawn & bit)) continue;
            const uint32_t c = (look.alt & bit) ? look.alt_colour : look.colour;
            fb[(y0 + k) * SCREEN_W + x0 + l] = c;
            if (glow)
                glow_pixel(fb, x0 + l, y0 + k, static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>(c & 0xFF));
        }
    }
    if (!look.cleared) return;
    for (int k = 0; k < CELL_SIZE; ++k)
        for (int l = 0; l < CELL_SIZE; ++l)
            if (look.cleared & (1u << (k * CELL_SIZE + l))) fb[(y0 + k) * SCREEN_W + x0 + l] = 0;
}

void mark_cell(int x0, int y0) {
    for (int k = 0; k < CELL_SIZE; ++k)
        for (int l = 0; l < CELL_SIZE; ++l) particle_map[y0 + k][x0 + l] = PMAP_WALL;
}

void add_glow(uint8_t& channel, int n) {
    channel = static_cast<uint8_t>(channel + n > 255 ? 255 : channel + n);
}

// True when the eight cells from (cx, cy) on have neither a wall nor a charge: the
// wall pass does nothing there.
bool eight_cells_idle(int cx, int cy) {
    uint64_t codes = 0, charges = 0;
    std::memcpy(&codes, &wall_map[cy][cx], sizeof codes);
    std::memcpy(&charges, &wall_charge[cy][cx], sizeof charges);
    return (codes | charges) == 0;
}

}  // namespace

void draw_walls(uint32_t* fb) {
    for (int cy = 0; cy < CELLS_Y; ++cy) {
        for (int cx = 0; cx < CELLS_X; ++cx) {
            // A cell without wall and charge is neither painted nor changed.
            while (cx + 8 <= CELLS_X && eight_cells_idle(cx, cy)) cx += 8;
            if (cx == CELLS_X) break;
            const uint8_t code = wall_map[cy][cx];
            uint8_t& charge = wall_charge[cy][cx];
            if (code != WALL_NONE && code < WALL_STYLE_COUNT) {
                const WallStyle& style = wall_styles[code];
                const WallLook& look = charge ? style.charged : style.idle;
                paint(fb, cx * CELL_SIZE, cy * CELL_SIZE, look);
                if (look.marks) mark_cell(cx * CELL_SIZE, cy * CELL_SIZE);
                if (charge) {
                    add_glow(glow_r[cy][cx], style.glow_r);
                    add_glow(glow_g[cy][cx], style.glow_g);
                    add_glow(glow_b[cy][cx], style.glow_b);
                }
            }
            if (charge && !paused) --charge;
        }
    }
}
