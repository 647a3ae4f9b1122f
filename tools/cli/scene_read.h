// Applying a scene (a JSON object, see the README's "Headless runner") to the world.
//
// Order: the global values (compat_mode, paused, display_mode); "walls", after which
// the pixels of cells that block particles carry the wall mark, as they do in the
// program from the frame after a wall is drawn; "air"; "particles"; "paint"; and last
// "stickman" and "stickman_present", so that they override what creating a stick
// figure set.
//
// Particles without "index" are made with create_particle(-1, px, py, type) at the
// pixel they occupy, in list order, so in a fresh world the k-th of them takes slot k;
// the fields given then override the created ones (x and y exactly as given). A photon
// whose random direction comes out as no motion at all is drawn again in the same
// slot, so that a listed photon always exists.
//
// Particles with "index" are restored into that slot as they are, before the others:
// the slot gets the element's plain start values (life 0, carried_type 0, no motion,
// the initial temperature; GLAS the cell's pressure; STKM its legs as at creation)
// and then the fields given; no random start values are drawn and SPRK is stored as
// a spark, not applied to a conductor. Restored particles may share a pixel and may
// lie outside the world (the simulation leaves particles there for a frame), so a
// runner output fed back comes out slot for slot the same. After them the free list
// is rebuilt from the empty slots in ascending order.
#pragma once

#include <string>

#include "tools/cli/json_in.h"

// Applies the scene to the world, which should be in its start-up state. Returns 1,
// or 0 with error naming the problem and the entry ("particles[3]: unknown element
// 'WATER'"); the world is then partly changed.
int scene_apply(const Json& scene, std::string& error);
