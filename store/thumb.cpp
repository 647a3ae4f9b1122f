// Building thumbnails from the world and drawing them as block averages: a wall pixel
// counts twice as a grey of 256, an element pixel once in its colour, an empty pixel
// not at all.
#include "store/thumb.h"

#include <cstring>
#include <new>

#include "gfx/font.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "store/save_format.h"

// Converts between the world and its thumbnail. Encoding stamps particle types and then wall cells
// into one byte per world pixel, and optionally compresses the result behind a header with the
// element count, cell size and grid. Rendering checks that header, unpacks to the same raw layout
// and averages square blocks into colours; raw input goes straight to the averaging. Both
// directions rely on the same row-major layout, SIM_W bytes to a row.
std::vector<uint8_t> thumb_encode(bool compress) {
    std::vector<uint8_t> raw;
    try {
        raw.assign(THUMB_RAW_SIZE, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        const Particle& p = particles[i];
        if (p.type <= 0 || p.type >= ELEMENT_COUNT) continue;
        int px, py;
        if (particle_pixel(p.x, px) && particle_pixel(p.y, py) && in_world(px, py))
            raw[static_cast<std::size_t>(py) * SIM_W + px] = static_cast<uint8_t>(p.type);
    }
    // Walls go in after the particles, so a particle inside a wall cell is overwritten and the
    // pixel reads as wall.
    for (int cy = 0; cy < CELLS_Y; ++cy)
        for (int cx = 0; cx < CELLS_X; ++cx) {
            if (!wall_map[cy][cx]) continue;
            for (int k = 0; k < CELL_SIZE; ++k)
                std::memset(&raw[static_cast<std::size_t>(cy * CELL_SIZE + k) * SIM_W + cx * CELL_SIZE],
                            THUMB_WALL, CELL_SIZE);
        }
    if (!compress) return raw;

    std::vector<uint8_t> out;
    try {
        out.assign(THUMB_COMPRESSED_BUFFER, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::memcpy(out.data(), THUMB_MAGIC, 4);
    out[4] = ELEMENT_COUNT;
    out[5] = CELL_SIZE;
    out[6] = CELLS_X;
    out[7] = CELLS_Y;
    if (!save_compress(raw.data(), raw.size(), out, THUMB_HEADER_SIZE)) return {};
    return out;
}

namespace {

// Draws the block averages of the raw bytes; stops with THUMB_DAMAGED at a byte that
// is neither an element nor a wall (rows already drawn stay).
int draw_blocks(const uint8_t* raw, uint32_t* target, int x, int y, int scale) {
    // Only whole blocks are drawn: at scale 5 that is 122 columns and 76 rows, leaving out the
    // last 2 world columns and 4 rows. The 64-bit product keeps a huge scale from overflowing the
    // comparison.
    for (int r = 0; static_cast<int64_t>(r + 1) * scale <= SIM_H; ++r)
        for (int c = 0; static_cast<int64_t>(c + 1) * scale <= SIM_W; ++c) {
            int64_t red = 0, green = 0, blue = 0, weight = 0;
            for (int k = 0; k < scale; ++k) {
                const uint8_t* row = raw + static_cast<std::size_t>(r * scale + k) * SIM_W + c * scale;
                for (int l = 0; l < scale; ++l) {
                    int b = row[l];
                    if (b == THUMB_WALL) {
                        red += 256;
                        green += 256;
                        blue += 256;
                        weight += 2;
                    } else if (b >= ELEMENT_COUNT) {
                        return THUMB_DAMAGED;
                    } else if (b) {
                        uint32_t colour = elements[b].colour;
                        red += (colour >> 16) & 0xFF;
                        green += (colour >> 8) & 0xFF;
                        blue += colour & 0xFF;
                        weight += 1;
                    }
                }
            }
            if (weight) {
                // Dividing 256 by the weight first is the format's rounding.
                int64_t factor = 256 / weight;
                // Three white element pixels sum to 765 with weight 3: the factor is 85 and 765 *
                // 85 >> 8 = 254. One wall pixel gives 256 * 128 >> 8 = 128.
                red = red * factor >> 8;
                green = green * factor >> 8;
                blue = blue * factor >> 8;
            }
            // An empty block is not skipped: it is passed on as black at alpha 255, like any other
            // colour.
            blend_pixel(target, x + c, y + r, static_cast<int>(red > 255 ? 255 : red),
                        static_cast<int>(green > 255 ? 255 : green),
                        static_cast<int>(blue > 255 ? 255 : blue), 255);
        }
    return THUMB_OK;
}

}  // namespace

int thumb_render(const uint8_t* data, std::size_t length, bool compressed, uint32_t* target, int x, int y,
                 int scale) {
    if (!data || !target || scale < 1) return THUMB_DAMAGED;
    if (!compressed) {
        if (length < THUMB_RAW_SIZE) return THUMB_DAMAGED;
        return draw_blocks(data, target, x, y, scale);
    }
    if (length < 16 || std::memcmp(data, THUMB_MAGIC, 4) != 0) return THUMB_DAMAGED;
    // Fewer element types than ours are accepted. This test comes before the grid test, so a
    // thumbnail that fails both is reported as too new.
    if (data[4] > ELEMENT_COUNT) return THUMB_TOO_NEW;
    if (data[5] != CELL_SIZE || data[6] != CELLS_X || data[7] != CELLS_Y) return THUMB_WRONG_GRID;
    std::vector<uint8_t> raw;
    try {
        raw.assign(THUMB_RAW_SIZE, 0);
    } catch (const std::bad_alloc&) {
        return THUMB_DAMAGED;
    }
    if (!save_decompress(data + THUMB_HEADER_SIZE, length - THUMB_HEADER_SIZE, raw)) return THUMB_DAMAGED;
    // draw_blocks gets only a pointer and does no length check of its own, so a short result has
    // to be refused here.
    if (raw.size() < THUMB_RAW_SIZE) return THUMB_DAMAGED;
    return draw_blocks(raw.data(), target, x, y, scale);
}
