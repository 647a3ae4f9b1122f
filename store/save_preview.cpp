// save_preview: a save drawn into its own picture (walls in their patterns, particles
// in their element colours, the stick figure as a small outline with legs) without
// touching the world. The picture has the save's size, whatever the world's.
#include <new>

#include "gfx/draw.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "store/save_format.h"

namespace {

// Turns a packed save into a picture: the header is checked, the body unpacked, the wall section
// painted cell by cell, and then the type section painted over it pixel by pixel. Fan cells are
// counted during the wall pass because the two fan velocity bytes of each lie between the walls
// and the types and must be skipped. A failure at any point returns an empty picture, not a partly
// drawn one.
constexpr uint32_t WALL_GREY = 0x808080;
constexpr uint32_t WALL_LIGHT = 0xC0C0C0;
constexpr uint32_t FAN_BLUE = 0x8080FF;
constexpr uint32_t DETECTOR_RED = 0xFF8080;
constexpr uint32_t STICKMAN_BODY = 0xFFE0B2;

struct Picture {
    SavePreview& image;
    // Clips to the picture, which the stick figure needs: one at pixel (0, 0) has part of its
    // outline at negative coordinates.
    void set(int x, int y, uint32_t colour) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
    }
};

// The colour of pixel (r, c) of a wall cell, or 0 for a pixel left unpainted.
uint32_t wall_pixel(int code, int r, int c) {
    // Picks four staggered pixels: (0, 0) and (0, 2) in one row, (2, 1) and (2, 3) two rows below,
    // as (r, c).
    const bool sparse = (r == 0 && (c == 0 || c == 2)) || (r == 2 && (c == 1 || c == 3));
    const bool even = r % 2 == 0 && c % 2 == 0;
    switch (code) {
        case WALL_SOLID:
            return WALL_GREY;
        case WALL_ABSORB:
            return sparse ? WALL_GREY : 0;
        case WALL_LIQUID:
            return even ? WALL_LIGHT : 0;
        case WALL_FAN:
            return sparse ? FAN_BLUE : 0;
        case WALL_DETECTOR:
            return sparse ? DETECTOR_RED : 0;
        case WALL_ELECTRONIC:
            return (r % 2 == 1 && c % 2 == 1) ? 0 : WALL_GREY;
        case WALL_CONDUCTIVE:
            return even ? WALL_LIGHT : WALL_GREY;
        default:
            return 0;
    }
}

// The particle's pixel is the centre of a 5 x 5 square outline; the two legs start three pixels
// below it and end at (px - 3, py + 12) and (px + 3, py + 12).
void draw_stickman(Picture& pic, int px, int py) {
    for (int k = -2; k <= 2; ++k) {
        pic.set(px + k, py - 2, STICKMAN_BODY);
        pic.set(px + k, py + 2, STICKMAN_BODY);
        pic.set(px - 2, py + k, STICKMAN_BODY);
        pic.set(px + 2, py + k, STICKMAN_BODY);
    }
    uint32_t* buf = pic.image.pixels.data();
    const int w = pic.image.width, h = pic.image.height;
    plot_line(buf, px, py + 3, px - 1, py + 6, 255, 255, 255, w, h);
    plot_line(buf, px - 1, py + 6, px - 3, py + 12, 255, 255, 255, w, h);
    plot_line(buf, px, py + 3, px + 1, py + 6, 255, 255, 255, w, h);
    plot_line(buf, px + 1, py + 6, px + 3, py + 12, 255, 255, 255, w, h);
}

}  // namespace

SavePreview save_preview(const uint8_t* data, std::size_t length) {
    SaveHeader header;
    // There is no comparison with CELLS_X or CELLS_Y, since nothing is placed in the world; a save
    // larger than the world still gets a picture.
    if (!read_save_header(data, length, header) || header.version > SAVE_VERSION ||
        header.cell_size != CELL_SIZE || header.bw == 0 || header.bh == 0)
        return {};
    std::vector<uint8_t> body;
    if (!unpack_save_body(data, length, header, body)) return {};
    const int bw = header.bw, bh = header.bh;
    const std::size_t cells = static_cast<std::size_t>(bw) * bh;
    if (body.size() < cells) return {};

    SavePreview image;
    image.width = bw * CELL_SIZE;
    image.height = bh * CELL_SIZE;
    try {
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    Picture pic{image};

    std::size_t fans = 0;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) {
            uint8_t code = body[static_cast<std::size_t>(j) * bw + i];
            if (code == WALL_FAN) ++fans;
            for (int r = 0; r < CELL_SIZE; ++r)
                for (int c = 0; c < CELL_SIZE; ++c)
                    if (uint32_t colour = wall_pixel(code, r, c))
                        pic.set(i * CELL_SIZE + c, j * CELL_SIZE + r, colour);
        }
    // The reader starts behind the wall section, which the loop above read by index.
    BodyReader in{body.data(), body.size(), cells};
    if (!in.skip(2 * fans) || in.at_end()) return {};

    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t t;
            if (!in.take(t)) return {};
            // Pixels are painted in reading order, so particles to the right of the figure or
            // below it can cover parts of its outline and legs.
            if (t == STKM)
                draw_stickman(pic, x, y);
            else if (t > 0 && t < ELEMENT_COUNT)
                pic.set(x, y, elements[t].colour);
        }
    return image;
}
