// The frame step: rebuilds the particle map and free list, draws and charges the walls,
// runs the per-particle pass and draws the streamlines. Also the world-area pixel
// helpers used by the particle drawing.
#pragma once

#include <cstdint>

// The whole step on the framebuffer (626 pixels per row): clears stickman_present,
// rebuild_particle_map, draw_walls, step_particles over every slot, draw_streamlines.
void frame_step(uint32_t* fb);

// Clears the particle map and refills it, and rebuilds the free list, in one pass over
// the slots. One random draw picks the direction: odd scans from the last slot down
// (the map names the lower of two particles on one pixel, the free list runs upward),
// even from slot 0 up (the higher one; the list runs downward).
void rebuild_particle_map();

// Draws every wall cell, marks the particle map at particle-stopping walls, feeds the
// glow from charged walls and, unless paused, lowers every non-zero wall charge by 1.
void draw_walls(uint32_t* fb);

// Blend (r, g, b) into world pixel (x, y) with alpha a; nothing outside the world.
void blend_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Add (r, g, b) scaled by a to world pixel (x, y), saturating; nothing outside the world.
void add_world_pixel(uint32_t* fb, int x, int y, int r, int g, int b, int a);
// Blend (r, g, b) into the eight neighbours of world pixel (x, y).
void glow_pixel(uint32_t* fb, int x, int y, int r, int g, int b);
