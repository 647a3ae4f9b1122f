// The per-slot bits of the per-particle pass (see live_slots.h).
#include "sim/live_slots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the bits that decide whether a map value's type byte may replace a read of the particle's
// record, and switches that trust as a whole.
uint64_t live_slot_bits[LIVE_SLOT_WORDS];
uint64_t type_trusted_bits[LIVE_SLOT_WORDS];
bool all_type_bytes_trusted = false;
uint64_t changed_elements = ~uint64_t{0};

void type_byte_mismatch(uint32_t v) {
    const int j = pmap_index(v);
    std::fprintf(stderr, "tevrin: map value 0x%08x names slot %d of element %d: changed without set_type\n",
                 static_cast<unsigned>(v), j, particles[j].type);
    std::abort();
}

void trust_type_bytes(bool all_types_valid) {
    if (!all_types_valid) {
        distrust_type_bytes();
        return;
    }
    // Being a copy, it leaves slots first marked live later in the frame untrusted, so their
    // records are read.
    std::memcpy(type_trusted_bits, live_slot_bits, sizeof type_trusted_bits);
    all_type_bytes_trusted = true;
    changed_elements = 0;
}

void distrust_type_bytes() {
    std::memset(type_trusted_bits, 0, sizeof type_trusted_bits);
    all_type_bytes_trusted = false;
    // With every element counted as changed, the pixel move's byte-only runs stay off.
    changed_elements = ~uint64_t{0};
}
