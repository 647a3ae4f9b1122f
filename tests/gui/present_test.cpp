// Presenting the framebuffer: read back from the window surface (dummy video driver)
// and from surfaces of other pixel formats and pitches; the start-up failure message.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/video.h"
#include "platform/video_surface.h"
#include "sim/world.h"

namespace {

// A pattern in which neighbouring pixels and all three channels differ.
uint32_t pattern(int x, int y) {
    // Red is 5x + y, green 3y and blue x ^ y, each cut to 8 bits: (100, 50) gives 550 & 0xFF =
    // 0x26, 0x96 and 0x56, so 0x269656. The top byte stays 0, which lets the tests compare it
    // directly with surface_rgb.
    return (static_cast<uint32_t>(x * 5 + y) & 0xFF) << 16 | (static_cast<uint32_t>(y * 3) & 0xFF) << 8 |
           (static_cast<uint32_t>(x ^ y) & 0xFF);
}

std::vector<uint32_t> pattern_framebuffer() {
    std::vector<uint32_t> fb(SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) fb[y * SCREEN_W + x] = pattern(x, y);
    return fb;
}

// The raw pixel value at (x, y) of a surface of 1 to 4 bytes per pixel.
uint32_t raw_pixel(const SDL_Surface* s, int x, int y) {
    // The pitch counts bytes and may include padding, so the address is worked out on a byte
    // pointer and not from the width.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    for (int i = s->format->BytesPerPixel - 1; i >= 0; --i) v = v << 8 | p[i];  // little-endian
    return v;
}

// Unpacks through the surface's own format into the framebuffer's 0xRRGGBB layout. Equality with a
// source pixel therefore needs a format that keeps 8 bits per channel.
uint32_t surface_rgb(const SDL_Surface* s, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(raw_pixel(s, x, y), s->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override { world_reset(); }
    void TearDown() override { video_close(); }
};

TEST_F(PresentTest, Scale2DoublesEveryPixel) {
    // The scale has to be set before the window is opened, as the surface size checked below
    // depends on it: 626 x 2 = 1252 and 424 x 2 = 848.
    screen_scale = 2;
    video_open();
    SDL_Surface* surface = SDL_GetWindowSurface(video_window());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 1252);
    ASSERT_EQ(surface->h, 848);

    const std::vector<uint32_t> fb = pattern_framebuffer();
    present(0, 0, SCREEN_W, SCREEN_H, fb.data(), SCREEN_W);

    // Some surfaces have valid pixel memory only while locked, so all direct reads stay between
    // lock and unlock.
    if (SDL_MUSTLOCK(surface)) {
        ASSERT_EQ(SDL_LockSurface(surface), 0);
    }
    // Mismatches are counted so that a bad copy gives one failure, not up to a million. Halving
    // the coordinates maps each 2 x 2 square to one source pixel: (7, 5) must show (3, 2).
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            wrong += surface_rgb(surface, x, y) != fb[(y / 2) * SCREEN_W + x / 2];
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PresentTest, Scale1CopiesTheBlockToItsPlace) {
    // No scale is set here; the test relies on screen_scale being 1, and the size checks stop it
    // otherwise.
    video_open();
    SDL_Surface* surface = SDL_GetWindowSurface(video_window());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 626);
    ASSERT_EQ(surface->h, 424);
    // A known colour everywhere makes a write outside the block visible.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));

    // A 30 x 20 block at (100, 50), taken from a larger buffer by its row stride.
    const std::vector<uint32_t> fb = pattern_framebuffer();
    // The position applies to the target only: the source starts at fb[0], so window pixel (110,
    // 55) must show fb[5 * SCREEN_W + 10].
    present(100, 50, 30, 20, fb.data(), SCREEN_W);

    if (SDL_MUSTLOCK(surface)) {
        ASSERT_EQ(SDL_LockSurface(surface), 0);
    }
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const bool inside = x >= 100 && x < 130 && y >= 50 && y < 70;
            const uint32_t want = inside ? fb[(y - 50) * SCREEN_W + (x - 100)] : 0x010203;
            wrong += surface_rgb(surface, x, y) != want;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    EXPECT_EQ(wrong, 0);
}

struct FormatCase {
    const char* name;
    Uint32 format;
    int scale;
    int x, y;  // where the 8 x 6 block goes, in framebuffer pixels
};

// Surfaces of 40 x 30 pixels whose rows end in 12 bytes of padding filled with a mark,
// which the copy must leave alone, as every pixel outside the block.
TEST(CopyToSurfaceTest, WritesTheSurfaceFormatAtItsPitchAndClips) {
    // In the clipped cases only part of the block lands. At (-3, -2) and scale 2, block columns 3
    // to 7 and rows 2 to 5 remain; at (17, 12), columns 0 to 2 and rows 0 to 2.
    const FormatCase cases[] = {
        {"xrgb8888 scale 1", SDL_PIXELFORMAT_RGB888, 1, 3, 4},
        {"xrgb8888 scale 2", SDL_PIXELFORMAT_RGB888, 2, 3, 4},
        {"argb8888 scale 2", SDL_PIXELFORMAT_ARGB8888, 2, 1, 2},
        {"bgr24 scale 1", SDL_PIXELFORMAT_BGR24, 1, 5, 0},
        {"rgb565 scale 2", SDL_PIXELFORMAT_RGB565, 2, 0, 1},
        {"clipped left and top", SDL_PIXELFORMAT_RGB888, 2, -3, -2},
        {"clipped right and bottom", SDL_PIXELFORMAT_RGB888, 2, 17, 12},
        {"clipped right, 24 bit", SDL_PIXELFORMAT_BGR24, 1, 36, 27},
    };
    constexpr int W = 40, H = 30, BLOCK_W = 8, BLOCK_H = 6, PAD = 12;
    constexpr uint8_t MARK = 0xA5;
    std::vector<uint32_t> block(BLOCK_W * BLOCK_H);
    // The factors spread the small block over the channels' high bits. Plain coordinates would
    // keep blue at 7 or less, which RGB565 reduces to 0.
    for (int y = 0; y < BLOCK_H; ++y)
        for (int x = 0; x < BLOCK_W; ++x) block[y * BLOCK_W + x] = pattern(x * 31, y * 17);

    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int bpp = SDL_BYTESPERPIXEL(c.format);
        const int pitch = W * bpp + PAD;
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * H, MARK);
        // The surface borrows this memory and does not own it, so the vector must outlive it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), W, H, bpp * 8, pitch, c.format);
        ASSERT_NE(s, nullptr) << SDL_GetError();

        EXPECT_EQ(copy_to_surface(s, c.x, c.y, BLOCK_W, BLOCK_H, block.data(), BLOCK_W, c.scale), 1);

        uint32_t unchanged = 0;
        for (int i = 0; i < bpp; ++i) unchanged = unchanged << 8 | MARK;
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Dividing before subtracting keeps negative positions right: x = 7 at scale 2
                // with c.x = -3 gives column 3 + 3 = 6.
                const int bx = x / c.scale - c.x, by = y / c.scale - c.y;
                const bool inside = bx >= 0 && bx < BLOCK_W && by >= 0 && by < BLOCK_H;
                if (!inside) {
                    wrong += raw_pixel(s, x, y) != unchanged;
                    continue;
                }
                const uint32_t p = block[by * BLOCK_W + bx];
                // The expected value goes through the same format, so RGB565 rounding is allowed
                // for and ARGB8888 must come out with full alpha.
                const uint32_t want = SDL_MapRGB(s->format, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
                wrong += raw_pixel(s, x, y) != want;
            }
            for (int i = W * bpp; i < pitch; ++i) wrong += memory[y * pitch + i] != MARK;
        }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(s);
    }
}

TEST(VideoOpenTest, LibraryFailureEndsTheProgramWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, SDL not started
    // The block runs only in the child process, so the driver name does not reach other tests.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            video_open();
        },
        ::testing::ExitedWithCode(1), "^Initializing SDL: .+\n$");
}

}  // namespace
