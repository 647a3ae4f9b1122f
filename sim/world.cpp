#include "sim/world.h"

#include <cstring>

Particle particles[MAX_PARTICLES];
Particle undo_particles[MAX_PARTICLES];
int free_head = 0;

uint32_t particle_map[SIM_H][SIM_W];
uint32_t undo_particle_map[SIM_H][SIM_W];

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
    copy_array(undo_particle_map, particle_map);
    copy_array(undo_air_vx, air_vx);
    copy_array(undo_air_vy, air_vy);
    copy_array(undo_air_pressure, air_pressure);
    copy_array(undo_wall_map, wall_map);
    copy_array(undo_wall_charge, wall_charge);
}

void undo_restore() {
    copy_array(particles, undo_particles);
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
    zero_array(undo_particles);
    zero_array(particle_map);
    zero_array(undo_particle_map);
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
