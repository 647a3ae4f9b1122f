// Test helper: a 626 x 424 framebuffer with guard zones before and after it, so that
// a test can tell that drawing wrote nothing outside the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/world.h"

struct GuardedFramebuffer {
    static constexpr int GUARD = SCREEN_W * 8;      // pixels on each side
    static constexpr uint32_t CANARY = 0x5A5A5A5A;  // never a 0x00RRGGBB value
    std::vector<uint32_t> storage;

    explicit GuardedFramebuffer(uint32_t fill = 0)
        : storage(static_cast<size_t>(GUARD * 2 + SCREEN_W * SCREEN_H), CANARY) {
        for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) pixels()[i] = fill;
    }
    uint32_t* pixels() { return storage.data() + GUARD; }
    uint32_t at(int x, int y) { return pixels()[y * SCREEN_W + x]; }
    void set(int x, int y, uint32_t v) { pixels()[y * SCREEN_W + x] = v; }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; ++i)
            if (storage[i] != CANARY || storage[storage.size() - 1 - i] != CANARY) return false;
        return true;
    }
    bool same_pixels(GuardedFramebuffer& other) {
        for (int i = 0; i < SCREEN_W * SCREEN_H; ++i)
            if (pixels()[i] != other.pixels()[i]) return false;
        return true;
    }
};

constexpr uint32_t rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
