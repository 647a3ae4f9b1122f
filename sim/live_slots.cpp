// The live-slot bits of the per-particle pass (see live_slots.h).
#include "sim/live_slots.h"

uint64_t live_slot_bits[LIVE_SLOT_WORDS];
