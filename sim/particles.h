// Particle creation and removal: every particle comes into being through
// create_particle (which also applies the AIR, VAC, HEAT, COOL and spark tools) and
// leaves through remove_particle. nearest_particle finds a resting particle of an
// element (used by the electrode arc).
#pragma once

// Creates a particle of element `tool` at world pixel (x, y), or applies a pseudo-tool
// there. index -1 takes a slot from the free list; a particle index re-creates that
// particle in place. Returns the particle index, or -1 when nothing was created.
int create_particle(int index, int x, int y, int tool);

// Frees the slot: type 0, the map pixel cleared, the slot pushed on the free list.
void remove_particle(int index);

// Chains the free slots (type 0) into the free list, lowest first, and sets free_head
// to the lowest (-1 when none is free). Touches only their life fields.
void chain_free_slots();

// The particle of element `type` with life 0, other than `index`, with the smallest
// |(cx - x) + (cy - y)|; -1 if there is none.
int nearest_particle(int index, int type);
