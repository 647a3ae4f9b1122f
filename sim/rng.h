// The program's one random generator: integers 0..32767 (15 bits), drawn by every
// random choice of the simulation. R(n) is such a value modulo n. The generator is a
// 64-bit xorshift* with a fixed default seed, so that a run is repeatable; tests and
// tools seed it explicitly.
#pragma once

#include <cstdint>

constexpr uint64_t RNG_DEFAULT_SEED = 0x7E5721D0C0FFEE01ULL;
constexpr int RAND15_MAX = 32767;

inline uint64_t rng_state = RNG_DEFAULT_SEED;

// Seeds the generator; any value is fine (0 is replaced by the default seed, since
// xorshift would stay at 0).
inline void rng_seed(uint64_t seed) { rng_state = seed ? seed : RNG_DEFAULT_SEED; }

// The next raw value, 0..32767.
inline int rand15() {
    uint64_t s = rng_state;
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    rng_state = s;
    return static_cast<int>((s * 0x2545F4914F6CDD1DULL) >> 49);
}

// A fresh draw modulo n (0..n-1), n in 1..32768.
inline int R(int n) { return rand15() % n; }

// -1 or +1.
inline int random_sign() { return R(2) * 2 - 1; }
