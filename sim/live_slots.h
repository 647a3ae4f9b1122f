// The slots the per-particle pass has to visit in a frame: one bit per slot, set by the
// map rebuild for every slot in use and by create_particle for every slot it fills
// afterwards. A free slot comes alive only through create_particle, so during the pass
// every slot in use has its bit set; the pass skips the others 64 at a time instead of
// reading all 235008 records. The bits may also name slots freed since.
#pragma once

#include <cstdint>

#include "sim/world.h"

constexpr int LIVE_SLOT_WORDS = (MAX_PARTICLES + 63) / 64;
static_assert(MAX_PARTICLES % 64 == 0);

extern uint64_t live_slot_bits[LIVE_SLOT_WORDS];

inline void mark_slot_live(int index) { live_slot_bits[index >> 6] |= uint64_t{1} << (index & 63); }
