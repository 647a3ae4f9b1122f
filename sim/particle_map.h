// The first stage of the frame step: the rebuild of the particle map and the free
// list in one linear pass over the particle slots; and the type plane of the pass.
#pragma once

#include "sim/world.h"

// Clears the particle map and refills it, and rebuilds the free list, in one pass over
// the slots. One random draw picks the direction: odd scans from the last slot down
// (the map names the lower of two particles on one pixel, the free list runs upward),
// even from slot 0 up (the higher one; the list runs downward). Returns whether every
// slot in use holds an element id.
bool rebuild_particle_map();

// Copies the map's type bytes into type_plane and marks it valid: at the start of a
// per-particle pass, after the last write of the map that did not go through set_pmap.
void fill_type_plane();
// At the end of the pass: the plane goes stale (the checked build first compares it
// with the whole map).
void close_type_plane();
