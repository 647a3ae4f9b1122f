// Lines, rectangles and dotted lines on 0x00RRGGBB buffers. Every write is clipped to
// its buffer pixel by pixel, so coordinates from save files or from the simulation can
// never write outside it.
#include "gfx/draw.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/font.h"
#include "gfx/framebuffer.h"

namespace {

uint32_t pack(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Narrows the offsets lo..hi to those for which base + offset lies in 0..size-1.
void clip_span(long long base, long long size, long long& lo, long long& hi) {
    lo = std::max(lo, -base);
    hi = std::min(hi, size - 1 - base);
}

}  // namespace

// Coordinates are widened so that no sum of a caller's position and an offset can
// overflow.
void put_fb_pixel(uint32_t* buf, long long x, long long y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return;
    buf[y * SCREEN_W + x] = colour;
}

void blend_fb_pixel(uint32_t* buf, long long x, long long y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return;
    blend_pixel(buf, static_cast<int>(x), static_cast<int>(y), r, g, b, a);
}

void plot_line(uint32_t* buf, int x1, int y1, int x2, int y2, int r, int g, int b, int stride, int height) {
    // A line never leaves the box of its end points: nothing to draw when that box
    // misses the buffer.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= stride ||
        std::min(y1, y2) >= height)
        return;
    const uint32_t c = pack(r, g, b);
    long long dx = std::llabs(static_cast<long long>(x1) - x2);
    long long dy = std::llabs(static_cast<long long>(y1) - y2);
    const int sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
    const int sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    const bool steep = dy > dx;
    if (steep) std::swap(dx, dy);
    long long e = 4 * dy - dx;
    long long x = x1, y = y1;
    for (long long n = 0; n <= dx; ++n) {
        if (x >= 0 && y >= 0 && x < stride && y < height) buf[y * stride + x] = c;
        if (e >= 0) {
            if (steep)
                x += sx;
            else
                y += sy;
            e -= 4 * dx;
        }
        if (steep)
            y += sy;
        else
            x += sx;
        e += 4 * dy;
    }
}

void draw_rect(uint32_t* buf, int x, int y, int w, int h, int r, int g, int b, int a) {
    long long lo = 0, hi = w;
    clip_span(x, SCREEN_W, lo, hi);
    for (long long i = lo; i <= hi; ++i) {
        blend_fb_pixel(buf, x + i, y, r, g, b, a);
        blend_fb_pixel(buf, x + i, static_cast<long long>(y) + h, r, g, b, a);
    }
    lo = 1, hi = static_cast<long long>(h) - 1;
    clip_span(y, SCREEN_H, lo, hi);
    for (long long i = lo; i <= hi; ++i) {
        blend_fb_pixel(buf, x, y + i, r, g, b, a);
        blend_fb_pixel(buf, static_cast<long long>(x) + w, y + i, r, g, b, a);
    }
}

void fill_rect(uint32_t* buf, int x, int y, int w, int h, int r, int g, int b, int a) {
    long long jlo = 1, jhi = static_cast<long long>(h) - 1, ilo = 1, ihi = static_cast<long long>(w) - 1;
    clip_span(y, SCREEN_H, jlo, jhi);
    clip_span(x, SCREEN_W, ilo, ihi);
    for (long long j = jlo; j <= jhi; ++j)
        for (long long i = ilo; i <= ihi; ++i) blend_fb_pixel(buf, x + i, y + j, r, g, b, a);
}

void clear_rect(uint32_t* buf, int x, int y, int w, int h) {
    long long jlo = 1, jhi = static_cast<long long>(h) - 1, ilo = 1, ihi = static_cast<long long>(w) - 1;
    clip_span(y, SCREEN_H, jlo, jhi);
    clip_span(x, SCREEN_W, ilo, ihi);
    for (long long j = jlo; j <= jhi; ++j)
        for (long long i = ilo; i <= ihi; ++i) put_fb_pixel(buf, x + i, y + j, 0);
}

void draw_dotted_vline(uint32_t* buf, int x, int y, int h, int r, int g, int b, int a) {
    for (long long i = 0; i <= h; i += 2) {
        if (y + i >= SCREEN_H) break;
        blend_fb_pixel(buf, x, y + i, r, g, b, a);
    }
}
