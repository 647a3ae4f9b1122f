// The colour palettes of the particle drawing: the heat palette of the heat display mode
// (512 entries, cold to hot) and the plasma palette (200 entries, indexed by a PLSM's
// life). Each is a linear gradient through fixed anchor colours, computed at compile
// time, so the tables are constant data.
#pragma once

#include <array>
#include <cstdint>

#include "sim/world.h"

// One colour as three bytes.
struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

constexpr uint32_t pack_rgb(Rgb c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}
constexpr Rgb unpack_rgb(uint32_t c) {
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// A palette entry whose colour is fixed; the entries between two anchors are filled in.
struct PaletteAnchor {
    int index;
    Rgb colour;
};

// clang-format off
inline constexpr PaletteAnchor HEAT_ANCHORS[] = {
    {0,   {217, 255, 254}},  // pale cyan
    {32,  {15, 40, 129}},    // deep blue
    {64,  {55, 1, 58}},      // purple
    {96,  {77, 10, 43}},     // dark red
    {128, {103, 27, 32}},
    {160, {130, 48, 22}},    // red-brown
    {224, {173, 89, 12}},    // orange
    {288, {210, 136, 12}},
    {352, {238, 179, 12}},   // yellow
    {416, {251, 216, 96}},
    {480, {254, 245, 216}},  // nearly white
    {511, {255, 255, 254}},
};

inline constexpr PaletteAnchor PLASMA_ANCHORS[] = {
    {0,   {0, 0, 0}},        // black
    {31,  {85, 12, 26}},     // dark red
    {63,  {59, 64, 140}},    // blue-violet
    {95,  {70, 118, 168}},   // steel blue
    {127, {109, 171, 134}},  // green-grey
    {159, {149, 195, 147}},
    {191, {190, 196, 189}},  // pale grey
    {199, {196, 196, 196}},
};
// clang-format on

// A table of N entries through the anchors (the first at 0, the last at N - 1, indices
// increasing), each entry between two anchors linearly interpolated and rounded.
template <std::size_t N, std::size_t A>
consteval std::array<Rgb, N> palette_gradient(const PaletteAnchor (&anchors)[A]) {
    if (anchors[0].index != 0 || anchors[A - 1].index != static_cast<int>(N) - 1)
        throw "anchors must span the table";
    for (std::size_t k = 0; k + 1 < A; ++k)
        if (anchors[k + 1].index <= anchors[k].index) throw "anchors must increase";
    std::array<Rgb, N> out{};
    auto mix = [](int c0, int c1, int i0, int i1, int i) {
        const int span = i1 - i0;
        const int sum = c0 * (i1 - i) + c1 * (i - i0);  // never negative
        return static_cast<uint8_t>((2 * sum + span) / (2 * span));
    };
    for (std::size_t k = 0; k + 1 < A; ++k) {
        const PaletteAnchor& lo = anchors[k];
        const PaletteAnchor& hi = anchors[k + 1];
        for (int i = lo.index; i <= hi.index; ++i) {
            out[static_cast<std::size_t>(i)] = {mix(lo.colour.r, hi.colour.r, lo.index, hi.index, i),
                                                mix(lo.colour.g, hi.colour.g, lo.index, hi.index, i),
                                                mix(lo.colour.b, hi.colour.b, lo.index, hi.index, i)};
        }
    }
    return out;
}

constexpr int HEAT_PALETTE_SIZE = 512;
constexpr int PLASMA_PALETTE_SIZE = 200;

inline constexpr std::array<Rgb, HEAT_PALETTE_SIZE> heat_palette =
    palette_gradient<HEAT_PALETTE_SIZE>(HEAT_ANCHORS);
inline constexpr std::array<Rgb, PLASMA_PALETTE_SIZE> plasma_palette =
    palette_gradient<PLASMA_PALETTE_SIZE>(PLASMA_ANCHORS);

// The heat palette entry of a temperature: (int)(clamp(t + 273, 0, 3773) / 7), at most
// 511. Entry e covers 7e - 273 up to 7e - 266 degrees. A NaN reads as absolute zero.
constexpr int heat_index(float temperature) {
    const float kelvin = clamp_float(temperature + 273.0f, 0.0f, 3773.0f);
    if (!(kelvin >= 0.0f)) return 0;
    const int e = static_cast<int>(kelvin / 7.0f);
    return e > HEAT_PALETTE_SIZE - 1 ? HEAT_PALETTE_SIZE - 1 : e;
}

// The heat colour of a temperature, 0xRRGGBB.
constexpr uint32_t heat_colour(float temperature) {
    return pack_rgb(heat_palette[static_cast<std::size_t>(heat_index(temperature))]);
}

// The plasma colour of a PLSM with this life: entry min(max(life, 0), 199).
constexpr Rgb plasma_colour(int life) {
    const int e = life < 0 ? 0 : life > PLASMA_PALETTE_SIZE - 1 ? PLASMA_PALETTE_SIZE - 1 : life;
    return plasma_palette[static_cast<std::size_t>(e)];
}
