// Tests of the heat and plasma palettes: the fixed anchor colours, the smoothness of the
// gradients between them, and the heat entry of a temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "render/palettes.h"

namespace {

template <std::size_t N, std::size_t A>
void expect_anchors(const std::array<Rgb, N>& palette, const PaletteAnchor (&anchors)[A]) {
    for (const PaletteAnchor& a : anchors) {
        SCOPED_TRACE(a.index);
        const Rgb c = palette[static_cast<std::size_t>(a.index)];
        EXPECT_EQ(c.r, a.colour.r);
        EXPECT_EQ(c.g, a.colour.g);
        EXPECT_EQ(c.b, a.colour.b);
    }
}

// The largest step of one channel between neighbouring entries.
template <std::size_t N>
int largest_step(const std::array<Rgb, N>& palette) {
    int most = 0;
    for (std::size_t i = 1; i < N; ++i) {
        most =
            std::max({most, std::abs(palette[i].r - palette[i - 1].r),
                      std::abs(palette[i].g - palette[i - 1].g), std::abs(palette[i].b - palette[i - 1].b)});
    }
    return most;
}

TEST(PaletteTest, HeatPaletteThroughItsListedColours) {
    expect_anchors(heat_palette, HEAT_ANCHORS);
    EXPECT_EQ(pack_rgb(heat_palette[0]), 0xD9FFFEu);
    EXPECT_EQ(pack_rgb(heat_palette[32]), 0x0F2881u);
    EXPECT_EQ(pack_rgb(heat_palette[511]), 0xFFFFFEu);
    // Neighbouring entries differ by a few units per channel (the steepest stretch,
    // pale cyan to deep blue, falls by about 6.3 per entry).
    EXPECT_LE(largest_step(heat_palette), 7);
}

TEST(PaletteTest, PlasmaPaletteThroughItsListedColours) {
    expect_anchors(plasma_palette, PLASMA_ANCHORS);
    EXPECT_EQ(pack_rgb(plasma_palette[0]), 0u);
    EXPECT_EQ(pack_rgb(plasma_palette[199]), 0xC4C4C4u);
    EXPECT_LE(largest_step(plasma_palette), 4);  // blue rises 114 over 32 entries
}

TEST(PaletteTest, HeatEntryOfATemperature) {
    struct Case {
        float temperature;
        int entry;
    };
    const Case cases[] = {
        {22.0f, 42},
        {-273.0f, 0},
        {3500.0f, 511},
        {21.0f, 42},
        {20.9f, 41},
        {28.0f, 43},
        {3303.0f, 510},
        {3304.0f, 511},
        {-400.0f, 0},
        {1.0e9f, 511},
        {-1.0e9f, 0},
        {std::numeric_limits<float>::infinity(), 511},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.temperature);
        EXPECT_EQ(heat_index(k.temperature), k.entry);
    }
    EXPECT_EQ(heat_colour(22.0f), pack_rgb(heat_palette[42]));
}

TEST(PaletteTest, PlasmaColourClampsTheLife) {
    EXPECT_EQ(pack_rgb(plasma_colour(-5)), 0u);
    EXPECT_EQ(pack_rgb(plasma_colour(63)), 0x3B408Cu);
    EXPECT_EQ(pack_rgb(plasma_colour(199)), 0xC4C4C4u);
    EXPECT_EQ(pack_rgb(plasma_colour(250)), 0xC4C4C4u);
}

}  // namespace
