// What tevrin-cli bench does to the world besides running frames: scrambling the slot
// order of a scene, and the floor, the least work any frame must do.
#pragma once

#include <cstdint>

// Moves every slot's record and temperature to a random other slot (a permutation of
// all slots drawn from its own generator seeded with `seed`; the simulation's generator
// is left as it is), renames the particles in the map to match and chains the free
// slots upward from the lowest. A world painted and erased for a long time has its
// particles spread over the array like this, and the records that neighbours read are
// no longer near each other in memory.
void scramble_slots(uint64_t seed);

// One streaming pass over the particle array and the particle map: every byte of the
// records and of the slots' temperatures is read and the map is read and written out to
// a scratch copy. The world is not changed. Returns a value of the bytes read, so that
// the pass cannot be left out.
uint64_t floor_pass();
