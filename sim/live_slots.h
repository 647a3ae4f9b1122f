// Per-slot bits of the per-particle pass.
//
// The live bits name the slots the pass has to visit in a frame: set by the map rebuild
// for every slot in use and by create_particle for every slot it fills afterwards. A
// free slot comes alive only through create_particle, so during the pass every slot in
// use has its bit set; the pass skips the others 64 at a time instead of reading all
// 235008 records. The bits may also name slots freed since.
//
// The trusted bits say where the map's type byte may stand for the record's element.
// Every map value the rebuild or a move writes carries the element its particle had at
// that moment, so during the frame's pass a value naming slot j has j's element in its
// low byte unless j changed element in place since; every such change goes through
// set_type, which clears j's bit. The frame step sets the bits from the live bits after
// the rebuild and clears them all after the pass, so that outside it (and in
// step_particles, which runs without a rebuild) the records are always read.
// occupant_type reads the byte where that is safe; readers that want the byte as it is
// (lagging behind on purpose) read the map directly.
#pragma once

#include <cstdint>
#include <functional>

#include "sim/world.h"

constexpr int LIVE_SLOT_WORDS = (MAX_PARTICLES + 63) / 64;
static_assert(MAX_PARTICLES % 64 == 0);

extern uint64_t live_slot_bits[LIVE_SLOT_WORDS];
extern uint64_t type_trusted_bits[LIVE_SLOT_WORDS];
// True while every trusted bit is still as the frame step set it (no set_type since):
// then every type byte of the map is its particle's element and no bit is read.
extern bool all_type_bytes_trusted;
// Bit e is set once a particle of element e has changed element (or been removed)
// since the frame step trusted the bytes; all bits are set outside the frame's pass and
// in a frame whose bytes are not trusted at all. Every map value holds its particle's
// element when it is written, so while bit e is clear every map value (and type-plane
// byte) e names a particle of element e.
extern uint64_t changed_elements;

inline void mark_slot_live(int index) { live_slot_bits[index >> 6] |= uint64_t{1} << (index & 63); }

inline bool type_byte_trusted(int index) { return (type_trusted_bits[index >> 6] >> (index & 63)) & 1; }

// The element of particle p becomes `type`. Every change of a particle's element goes
// through here (p must be a record of the particle array; any other is only assigned).
inline void set_type(Particle& p, int type) {
    changed_elements |= static_cast<unsigned>(p.type) < 64 ? uint64_t{1} << p.type : ~uint64_t{0};
    p.type = type;
    all_type_bytes_trusted = false;
    if (std::less<const Particle*>{}(&p, particles) || !std::less<const Particle*>{}(&p, particles + MAX_PARTICLES))
        return;
    const auto index = static_cast<int>(&p - particles);
    type_trusted_bits[index >> 6] &= ~(uint64_t{1} << (index & 63));
}

// Reports a map value whose trusted type byte is not its particle's element, and stops
// the program: a change of element that did not go through set_type.
[[noreturn]] void type_byte_mismatch(uint32_t v);

// The element of the particle that map value v (a particle value) names: its record's
// type, read from the map's byte where that is known to be the same.
inline int occupant_type(uint32_t v) {
    const int j = pmap_index(v);
    if (!all_type_bytes_trusted && !type_byte_trusted(j)) return particles[j].type;
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (particles[j].type != pmap_type(v)) type_byte_mismatch(v);
#endif
    return pmap_type(v);
}

// After the map rebuild: trust the type byte of every slot in use, unless some slot in
// use holds a value that is not an element id (then its map value could name another
// slot, and nothing is trusted this frame).
void trust_type_bytes(bool all_types_valid);
// After the pass: trust nothing.
void distrust_type_bytes();
