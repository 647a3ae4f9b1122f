// The first stage of the frame step: the rebuild of the particle map and the free
// list in one linear pass over the particle slots.
#pragma once

// Clears the particle map and refills it, and rebuilds the free list, in one pass over
// the slots. One random draw picks the direction: odd scans from the last slot down
// (the map names the lower of two particles on one pixel, the free list runs upward),
// even from slot 0 up (the higher one; the list runs downward). Returns whether every
// slot in use holds an element id.
bool rebuild_particle_map();
