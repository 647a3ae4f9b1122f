// The state the whole program shares: the world's dimensions, the particle array
// and its free list, the particle map, the cell grids (walls, charge, air, fans, glow),
// the undo snapshot, the persistent-mode image, the signs and the few global values
// that steer the simulation. All of it is plain global data of fixed size; there is
// one world at a time. world_reset brings everything back to the start-up state.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "gfx/framebuffer.h"

// Dimensions.
constexpr int SIM_W = 612;                      // world width in pixels
constexpr int SIM_H = 384;                      // world height in pixels
constexpr int CELL_SIZE = 4;                    // edge of a cell in pixels
constexpr int CELLS_X = SIM_W / CELL_SIZE;      // 153 cells across
constexpr int CELLS_Y = SIM_H / CELL_SIZE;      // 96 cells down
constexpr int MAX_PARTICLES = SIM_W * SIM_H;    // 235008, one per world pixel
static_assert(CELLS_X == 153 && CELLS_Y == 96 && MAX_PARTICLES == 235008);
static_assert(SCREEN_W > SIM_W && SCREEN_H > SIM_H, "the world is drawn into the framebuffer");

constexpr float TEMP_MIN = -273.0f;  // range to which changed temperatures are clamped
constexpr float TEMP_MAX = 3500.0f;

// One particle slot; ten 32-bit fields in this order. The slot's temperature is kept
// apart, in particle_temperature (below).
struct Particle {
    int32_t type;          // element id 1..57; 0 marks a free slot
    int32_t life;          // element counter; in a free slot the next free index (-1 ends)
    int32_t carried_type;  // element carried: cloned, sparked-from, or to solidify into
    float x;               // position in world pixels; pixel is (int)(x + 0.5)
    float y;
    float vx;              // velocity in pixels per step
    float vy;
    float old_pressure;    // GLAS only: the cell pressure one step earlier
    float new_pressure;    // GLAS only: the cell pressure this step
    uint32_t flags;        // bit 0: FLAG_BLOCKED
};
static_assert(sizeof(Particle) == 40, "the particle record is ten 32-bit fields");

constexpr uint32_t FLAG_BLOCKED = 1;  // the particle could not move in its last step

// Particle-map values: 0 empty, (index << 8) | type, or PMAP_WALL for blocked pixels.
constexpr uint32_t PMAP_WALL = 0x7FFFFFFF;
constexpr uint32_t PMAP_PARTICLE_LIMIT = static_cast<uint32_t>(MAX_PARTICLES) << 8;  // 0x3960000

// True when a particle-map value names a particle. Every reader of the map tests this.
constexpr bool pmap_is_particle(uint32_t v) { return v != 0 && v < PMAP_PARTICLE_LIMIT; }
constexpr int pmap_index(uint32_t v) { return static_cast<int>(v >> 8); }
constexpr int pmap_type(uint32_t v) { return static_cast<int>(v & 0xFF); }
constexpr uint32_t pmap_value(int index, int type) {
    return (static_cast<uint32_t>(index) << 8) | static_cast<uint32_t>(type);
}

// Wall codes, the byte in wall_map.
enum WallCode : uint8_t {
    WALL_NONE = 0,
    WALL_SOLID = 1,        // stops particles (wall mark) and air
    WALL_ABSORB = 2,       // removes particles inside it; passes air
    WALL_LIQUID = 3,       // only liquids enter; conductive
    WALL_FAN = 4,          // blows air along fan_vx, fan_vy
    WALL_STREAM = 5,       // origin of an air streamline
    WALL_DETECTOR = 6,     // gains charge when a particle is inside; conductive
    WALL_ELECTRONIC = 7,   // stops particles and air unless charged; conductive
    WALL_CONDUCTIVE = 8,   // stops particles and air; conductive
    WALL_AIR = 9,          // stops particles, passes air
    WALL_GRANULAR = 10,    // only granular elements enter
    WALL_CONDUCTOR = 11,   // passes particles; conductive
    WALL_EHOLE = 12,       // takes particles in and holds them while uncharged; conductive
    WALL_GAS = 13,         // only movement-0 elements and FIRE enter
    WALL_FILL_MARK = 255,  // transient mark while a fan region is aimed
};

// Particles.
extern Particle particles[MAX_PARTICLES];       // all slots; a particle is named by its index
extern Particle undo_particles[MAX_PARTICLES];  // undo snapshot of particles
extern int free_head;                           // first free slot, -1 when none

// The temperature of each slot in degrees Celsius, -273..3500: a field of the slot kept
// in an array of its own (940 KB), so that the heat exchange, which reads and writes
// the eight neighbours' temperatures, touches this small array instead of eight records
// scattered over the particle array. It belongs to the slot as the record's fields do:
// whatever copies, clears or moves a record does the same with its temperature.
alignas(64) extern float particle_temperature[MAX_PARTICLES];
alignas(64) extern float undo_particle_temperature[MAX_PARTICLES];  // its undo snapshot

// The temperature of slot i.
inline float& temperature_of(int i) { return particle_temperature[i]; }

// Per-pixel map of who stands where, row-major [y][x].
extern uint32_t particle_map[SIM_H][SIM_W];
extern uint32_t undo_particle_map[SIM_H][SIM_W];

// The map's type bytes, one per pixel (type_plane[y][x] == particle_map[y][x] & 0xFF),
// for the neighbourhood scans of the per-particle pass: a quarter of the map's size, so
// that it stays in the processor's cache while the scans jump about the world. It is
// filled from the map at the start of each pass (fill_type_plane, sim/map_block.h) and
// kept in step by set_pmap, through which the pass writes the map; outside a pass it
// is stale (type_plane_valid is false) and nothing reads it. One spare row of zeros at
// the end lets a scan load 16 bytes from any pixel of the last row.
alignas(64) extern uint8_t type_plane[SIM_H + 1][SIM_W];
extern bool type_plane_valid;
// Counts the writes of the plane (set_pmap, fill_type_plane): while it is unchanged, so
// is every byte of the plane, which lets a reader keep what it found in it. 64 bits:
// it never wraps around to an earlier value.
extern uint64_t type_plane_version;

// Writes map value v at world pixel (x, y) and its type byte into the plane. Every
// write of the map during the per-particle pass goes through here.
inline void set_pmap(int x, int y, uint32_t v) {
    particle_map[y][x] = v;
    type_plane[y][x] = static_cast<uint8_t>(v);
    ++type_plane_version;
}

// Cell grids, row-major [y][x].
extern uint8_t wall_map[CELLS_Y][CELLS_X];      // wall code of the cell
extern uint8_t wall_charge[CELLS_Y][CELLS_X];   // 16 when current arrives, -1 per frame
extern float air_vx[CELLS_Y][CELLS_X];          // air velocity, cells per frame
extern float air_vy[CELLS_Y][CELLS_X];
extern float air_pressure[CELLS_Y][CELLS_X];    // air pressure, -256..256
extern float fan_vx[CELLS_Y][CELLS_X];          // push of a fan cell (drag vector x 0.005)
extern float fan_vy[CELLS_Y][CELLS_X];
extern uint8_t glow_r[CELLS_Y][CELLS_X];        // glow intensity per channel
extern uint8_t glow_g[CELLS_Y][CELLS_X];
extern uint8_t glow_b[CELLS_Y][CELLS_X];

// Undo copies of the grids (with undo_particles, undo_particle_temperature and
// undo_particle_map: eight arrays).
extern float undo_air_vx[CELLS_Y][CELLS_X];
extern float undo_air_vy[CELLS_Y][CELLS_X];
extern float undo_air_pressure[CELLS_Y][CELLS_X];
extern uint8_t undo_wall_map[CELLS_Y][CELLS_X];
extern uint8_t undo_wall_charge[CELLS_Y][CELLS_X];

// The persistent display mode's image of the world rows (framebuffer order).
extern uint32_t persist_buffer[MAX_PARTICLES];

// Text signs pinned to the world; a slot is in use when its text is not empty.
struct SignRecord {
    int32_t x;        // anchor, world pixels
    int32_t y;
    int32_t justify;  // 0 label right of the anchor, 1 centred, 2 left of it
    char text[256];   // NUL-terminated CP1251 text
};
static_assert(sizeof(SignRecord) == 268);
constexpr int MAX_SIGNS = 16;
extern SignRecord sign_table[MAX_SIGNS];

// Global simulation state.
extern int paused;            // no air step, no particle update, no charge decay
extern int display_mode;      // 0 velocity .. 6 fancy
extern int compat_mode;       // heat simulation switched off
extern int screen_scale;      // 1 or 2 window pixels per framebuffer pixel
extern float stickman[19];    // stick figure: controls, facing, held element, leg points
extern int stickman_present;  // a stick figure exists
extern int mouse_x;           // cursor in world pixels, published by the main loop
extern int mouse_y;

constexpr int DISPLAY_MODE_COUNT = 7;
constexpr int DEFAULT_DISPLAY_MODE = 3;

// The values of display_mode.
enum DisplayMode : int {
    MODE_VELOCITY = 0,    // air velocity background, plain particles
    MODE_PRESSURE = 1,    // air pressure background, plain particles
    MODE_PERSISTENT = 2,  // fading trails of everything drawn
    MODE_FIRE = 3,        // glowing particles and the glow field
    MODE_BLOB = 4,        // glowing, and a halo around most particles
    MODE_HEAT = 5,        // every particle in the colour of its temperature
    MODE_FANCY = 6,       // glowing, with patterns for fluids and radioactive elements
};

// low if low > value, else high if value > high, else value.
constexpr float clamp_float(float value, float low, float high) {
    if (low > value) return low;
    if (value > high) return high;
    return value;
}

// Float position to pixel: (int)(v + 0.5), truncating toward zero. A value with no
// int form (NaN, or beyond the int range) gives INT32_MIN, far outside the world, so
// that a wild position is simply "outside" instead of undefined. On x86 the truncating
// conversion instruction gives exactly that, INT32_MIN included, in one step.
constexpr int to_pixel(float v) {
    const float r = v + 0.5f;
#if defined(__SSE__)
    if (!std::is_constant_evaluated()) return _mm_cvtt_ss2si(_mm_set_ss(r));
#endif
    return (r > -2147483648.0f && r < 2147483648.0f) ? static_cast<int>(r) : INT32_MIN;
}

constexpr bool in_world(int x, int y) { return x >= 0 && y >= 0 && x < SIM_W && y < SIM_H; }
constexpr bool in_grid(int cx, int cy) { return cx >= 0 && cy >= 0 && cx < CELLS_X && cy < CELLS_Y; }

// Chains every slot into the free list (slot i links to i + 1, the last to -1) and
// sets free_head to 0, as at start-up. Touches only the life fields.
void chain_free_list();

// Copies the eight undo arrays from the live state, and back.
void undo_take();
void undo_restore();

// Brings the whole world state back to the start-up state: zeroed particles with the
// free list chained, empty maps and grids, a zero undo snapshot, a black persistent
// image, no signs, and the global values at their initial values. For tests and tools.
void world_reset();
