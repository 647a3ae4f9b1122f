#include "sim/world.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

Particle particles[MAX_PARTICLES];
Particle undo_particles[MAX_PARTICLES];
int free_head = 0;
alignas(64) float particle_temperature[MAX_PARTICLES];
alignas(64) float undo_particle_temperature[MAX_PARTICLES];

uint32_t particle_map[SIM_H][SIM_W];
uint32_t undo_particle_map[SIM_H][SIM_W];
alignas(64) uint8_t type_plane[SIM_H + 1][SIM_W];
bool type_plane_valid = false;
uint64_t type_plane_version = 0;

uint8_t wall_map[CELLS_Y][CELLS_X];
uint8_t wall_charge[CELLS_Y][CELLS_X];
float air_vx[CELLS_Y][CELLS_X];
float air_vy[CELLS_Y][CELLS_X];
float air_pressure[CELLS_Y][CELLS_X];
float fan_vx[CELLS_Y][CELLS_X];
float fan_vy[CELLS_Y][CELLS_X];
uint8_t glow_r[CELLS_Y][CELLS_X];
uint8_t glow_g[CELLS_Y][CELLS_X];
uint8_t glow_b[CELLS_Y][CELLS_X];

float undo_air_vx[CELLS_Y][CELLS_X];
float undo_air_vy[CELLS_Y][CELLS_X];
float undo_air_pressure[CELLS_Y][CELLS_X];
uint8_t undo_wall_map[CELLS_Y][CELLS_X];
uint8_t undo_wall_charge[CELLS_Y][CELLS_X];

uint32_t persist_buffer[MAX_PARTICLES];

SignRecord sign_table[MAX_SIGNS];

int paused = 0;
int display_mode = DEFAULT_DISPLAY_MODE;
int compat_mode = 0;
int screen_scale = 1;
float stickman[19];
int stickman_present = 0;
int mouse_x = 0;
int mouse_y = 0;

void chain_free_list() {
    for (int i = 0; i < MAX_PARTICLES - 1; ++i) particles[i].life = i + 1;
    particles[MAX_PARTICLES - 1].life = -1;
    free_head = 0;
}

namespace {

// The per-particle pass reads the particle array and the map around each particle in
// the spatial order of the world, which after a long session of painting and erasing
// is far from the order of the slots: with 4 KiB pages nearly every such read also
// misses the processor's address cache. So the big state arrays ask for 2 MiB pages
// before anything touches them (the kernel may refuse; nothing else changes). Each
// range is widened to whole 2 MiB pages, which only lets the zero-initialised data
// beside them share those pages.
void advise_huge_pages(const void* begin, const void* end) {
    constexpr uintptr_t HUGE_PAGE = uintptr_t{1} << 21;
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(HUGE_PAGE - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(end) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

const bool huge_pages_advised = [] {
    advise_huge_pages(particles, particles + MAX_PARTICLES);
    advise_huge_pages(undo_particles, undo_particles + MAX_PARTICLES);
    advise_huge_pages(particle_temperature, particle_temperature + MAX_PARTICLES);
    advise_huge_pages(undo_particle_temperature, undo_particle_temperature + MAX_PARTICLES);
    advise_huge_pages(particle_map, particle_map + SIM_H);
    advise_huge_pages(undo_particle_map, undo_particle_map + SIM_H);
    return true;
}();

template <typename T>
void copy_array(T& to, const T& from) {
    std::memcpy(&to, &from, sizeof(T));
}

template <typename T>
void zero_array(T& a) {
    std::memset(&a, 0, sizeof(T));
}

}  // namespace

void undo_take() {
    copy_array(undo_particles, particles);
    copy_array(undo_particle_temperature, particle_temperature);
    copy_array(undo_particle_map, particle_map);
    copy_array(undo_air_vx, air_vx);
    copy_array(undo_air_vy, air_vy);
    copy_array(undo_air_pressure, air_pressure);
    copy_array(undo_wall_map, wall_map);
    copy_array(undo_wall_charge, wall_charge);
}

void undo_restore() {
    copy_array(particles, undo_particles);
    copy_array(particle_temperature, undo_particle_temperature);
    copy_array(particle_map, undo_particle_map);
    copy_array(air_vx, undo_air_vx);
    copy_array(air_vy, undo_air_vy);
    copy_array(air_pressure, undo_air_pressure);
    copy_array(wall_map, undo_wall_map);
    copy_array(wall_charge, undo_wall_charge);
}

void world_reset() {
    zero_array(particles);
    chain_free_list();
    zero_array(particle_temperature);
    zero_array(undo_particles);
    zero_array(undo_particle_temperature);
    zero_array(particle_map);
    zero_array(undo_particle_map);
    zero_array(type_plane);
    type_plane_valid = false;
    zero_array(wall_map);
    zero_array(wall_charge);
    zero_array(air_vx);
    zero_array(air_vy);
    zero_array(air_pressure);
    zero_array(fan_vx);
    zero_array(fan_vy);
    zero_array(glow_r);
    zero_array(glow_g);
    zero_array(glow_b);
    zero_array(undo_air_vx);
    zero_array(undo_air_vy);
    zero_array(undo_air_pressure);
    zero_array(undo_wall_map);
    zero_array(undo_wall_charge);
    zero_array(persist_buffer);
    zero_array(sign_table);
    paused = 0;
    display_mode = DEFAULT_DISPLAY_MODE;
    compat_mode = 0;
    screen_scale = 1;
    zero_array(stickman);
    stickman_present = 0;
    mouse_x = 0;
    mouse_y = 0;
}
