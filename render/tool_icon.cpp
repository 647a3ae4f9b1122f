// The faces of the element-menu buttons: a filled face with the element's name for an
// element, the wall patterns, the stream and sign marks, and the labelled pseudo-tools.
#include "render/tool_icon.h"

#include <cmath>

#include "gfx/draw.h"
#include "gfx/font.h"
#include "sim/elements.h"

namespace {

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t STREAM_FRAME = 0xA0A0A0;
constexpr uint32_t CONDUCTIVE_GAP = 0x808080;
constexpr int FACE_W = 26;  // button face columns 1..26
constexpr int FACE_H = 14;  // button face rows 1..14

// Store at offset (i, j) from a button's corner (x, y).
void put_face(uint32_t* buf, int x, int y, int i, int j, uint32_t colour) {
    put_fb_pixel(buf, static_cast<long long>(x) + i, static_cast<long long>(y) + j, colour);
}

bool is_odd(int v) { return (v & 1) != 0; }

// The dotted wall pattern: odd rows, every second column, staggered by two rows.
bool dot_at(int i, int j) {
    if (!is_odd(j)) return false;
    return ((j - 1) % 4 == 0) ? is_odd(i) : !is_odd(i);
}

void face_fill(uint32_t* buf, int x, int y, uint32_t colour) {
    for (int j = 1; j <= FACE_H; ++j)
        for (int i = 1; i <= FACE_W; ++i) put_face(buf, x, y, i, j, colour);
}

// Two 2-pixel-wide red diagonals across the middle of the face.
void red_x(uint32_t* buf, int x, int y) {
    for (int k = 4; k <= 11; ++k) {
        const long long cx = x, row = static_cast<long long>(y) + k;
        put_fb_pixel(buf, cx + k + 6, row, RED);
        put_fb_pixel(buf, cx + k + 7, row, RED);
        put_fb_pixel(buf, cx - k + 21, row, RED);
        put_fb_pixel(buf, cx - k + 22, row, RED);
    }
}

// Grey outer ring and black inside, the background of the stream and sign faces.
void framed_black_face(uint32_t* buf, int x, int y) {
    for (int j = 1; j <= FACE_H; ++j)
        for (int i = 1; i <= FACE_W; ++i) {
            const bool ring = i == 1 || i == FACE_W || j == 1 || j == FACE_H;
            put_face(buf, x, y, i, j, ring ? STREAM_FRAME : 0);
        }
}

// A label centred on the face in white or black, whichever reads on the colour.
void face_label(uint32_t* buf, int x, int y, const char* text, bool white) {
    const int v = white ? 255 : 0;
    draw_text(buf, x + 14 - text_width(text) / 2, y + 4, text, v, v, v, 255);
}

int channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

int draw_tool_icon(uint32_t* buf, int x, int y, int tool, uint32_t colour) {
    if (is_element_id(tool)) {
        face_fill(buf, x, y, colour);
        if (tool == NONE) red_x(buf, x, y);
        const int weight = channel(colour, 0) + 3 * channel(colour, 8) + 2 * channel(colour, 16);
        face_label(buf, x, y, elements[tool].name, weight < 544);
        return FACE_W;
    }
    switch (tool) {
        case TOOL_WALL_CONDUCTIVE:
            for (int j = 1; j <= FACE_H; ++j)
                for (int i = 1; i <= FACE_W; ++i)
                    put_face(buf, x, y, i, j, (!is_odd(i) && !is_odd(j)) ? colour : CONDUCTIVE_GAP);
            break;
        case TOOL_WALL_LIQUID:
        case TOOL_WALL_CONDUCTOR:
            for (int j = 2; j <= FACE_H; j += 2)
                for (int i = 2; i <= FACE_W; i += 2) put_face(buf, x, y, i, j, colour);
            break;
        case TOOL_WALL_DETECTOR:
        case TOOL_FAN:
        case TOOL_WALL_ABSORB:
        case TOOL_WALL_AIR:
        case TOOL_WALL_GRANULAR:
        case TOOL_WALL_GAS:
            for (int j = 1; j <= FACE_H; ++j)
                for (int i = 1; i <= FACE_W; ++i)
                    if (dot_at(i, j)) put_face(buf, x, y, i, j, colour);
            break;
        case TOOL_WALL_ELECTRONIC:
            for (int j = 1; j <= FACE_H; ++j)
                for (int i = 1; i <= FACE_W; ++i) {
                    const bool both_odd = is_odd(i) && is_odd(j);
                    if (i <= j + 5 ? !both_odd : both_odd) put_face(buf, x, y, i, j, colour);
                }
            break;
        case TOOL_REMOVE_WALLS:
            for (int j = 1; j <= FACE_H; ++j) {
                for (int i = 1; i <= 12; ++i)
                    if (dot_at(i, j)) put_face(buf, x, y, i, j, colour);
                for (int i = 14; i <= FACE_W; ++i) put_face(buf, x, y, i, j, colour);
            }
            red_x(buf, x, y);
            break;
        case TOOL_STREAM:
            framed_black_face(buf, x, y);
            draw_text(buf, x + 4, y + 3, "\x8D", 255, 255, 255, 255);
            for (int i = 9; i <= FACE_W; ++i) {
                const int dy = static_cast<int>(std::cos(0.3f * static_cast<float>(i)) * 3.9f);
                blend_fb_pixel(buf, static_cast<long long>(x) + i, static_cast<long long>(y) + 8 + dy, 255,
                               255, 255, 255);
            }
            break;
        case TOOL_SIGN:
            framed_black_face(buf, x, y);
            draw_text(buf, x + 9, y + 3, "\xA1", 32, 64, 128, 255);
            draw_text(buf, x + 9, y + 3, "\xA0", 255, 255, 255, 255);
            break;
        case TOOL_AIR:
        case TOOL_HEAT:
        case TOOL_COOL:
        case TOOL_VAC: {
            face_fill(buf, x, y, colour);
            const int weight = channel(colour, 16) + 3 * channel(colour, 8) + 2 * channel(colour, 0);
            face_label(buf, x, y, wall_tool(tool).label, weight < 544);
            break;
        }
        default:  // solid walls, the electron hole and any unknown tool
            face_fill(buf, x, y, colour);
            break;
    }
    return FACE_W;
}
