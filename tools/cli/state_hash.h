// A 64-bit fingerprint of everything the simulation changes: all particle slots (free
// ones too, whose life chains the free list), the free-list head, the particle map,
// every cell grid, the persistent image, the stick figure, the random generator's
// state and a framebuffer. Two runs that agree on it agree bit for bit, floats
// included, so it guards optimisations that must not change behaviour.
#pragma once

#include <cstdint>

// FNV-1a over the world state and, when fb is not null, the 626 x 424 framebuffer.
uint64_t world_state_hash(const uint32_t* fb);
