// Sign labels: the box beside the anchor, the frame, the text or live read-out, and the
// leader line. Anchors come from saves and the editor and lie in the world; one that
// does not (no loader or tool makes one) is not drawn, so the grids and the particle map
// are only read at valid points, and every pixel goes through the clipping primitives.
#include "app/signs.h"

#include <cstdio>
#include <cstring>

#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "sim/world.h"

namespace {

constexpr int SIGN_H = 14;
constexpr int TOP_EDGE_ROWS = 19;  // anchors above this row hang their label below
constexpr int LEADER_LENGTH = 4;   // pixels of the leader, the anchor's included
constexpr int GREY = 192;

bool is_probe(const SignRecord& s, const char* name) { return std::strcmp(s.text, name) == 0; }

// The justification as drawn: 0 right of the anchor, 1 centred, 2 left of it; a value a
// save may carry outside 0..2 is drawn as 0 by the box and the leader alike.
int drawn_justify(const SignRecord& s) { return (s.justify == 1 || s.justify == 2) ? s.justify : 0; }

// The label of a sign: its text, or the read-out of a probe, formatted into `out`.
const char* sign_label(const SignRecord& s, char* out, size_t size) {
    if (is_probe(s, "{p}")) {
        std::snprintf(out, size, "Давление: %3.2f"_cp1251, air_pressure[s.y / CELL_SIZE][s.x / CELL_SIZE]);
        return out;
    }
    if (is_probe(s, "{t}")) {
        // Any particle value counts, slot 0's too (its values are 1..255).
        const uint32_t v = particle_map[s.y][s.x];
        if (pmap_is_particle(v))
            std::snprintf(out, size, "Темп.: %4.2f"_cp1251, temperature_of(pmap_index(v)));
        else
            return "Темп.: 0.00"_cp1251;
        return out;
    }
    return s.text;
}

}  // namespace

bool sign_in_use(int i) { return i >= 0 && i < MAX_SIGNS && sign_table[i].text[0] != 0; }

bool sign_shown(int i) { return sign_in_use(i) && in_world(sign_table[i].x, sign_table[i].y); }

SignBox sign_box(int i) {
    const SignRecord& s = sign_table[i];
    int w;
    if (is_probe(s, "{p}"))
        w = text_width("Давление: -000.00"_cp1251);
    else if (is_probe(s, "{t}"))
        w = text_width("Темп.: 0000.00"_cp1251);
    else
        w = text_width(s.text) + 5;
    int x0 = s.x;
    if (s.justify == 2)
        x0 = s.x - w;
    else if (s.justify == 1)
        x0 = s.x - w / 2;
    const int y0 = s.y < TOP_EDGE_ROWS ? s.y + 4 : s.y - 18;
    return {x0, y0, w, SIGN_H};
}

void draw_signs(uint32_t* buf) {
    for (int i = 0; i < MAX_SIGNS; ++i) {
        if (!sign_shown(i)) continue;
        const SignRecord& s = sign_table[i];
        const SignBox b = sign_box(i);
        clear_rect(buf, b.x0, b.y0, b.w, b.h);
        draw_rect(buf, b.x0, b.y0, b.w, b.h, GREY, GREY, GREY, 255);
        // Wide enough for any float the formats can print.
        char label[96];
        draw_text(buf, b.x0 + 3, b.y0 + 3, sign_label(s, label, sizeof label), 255, 255, 255, 255);
        const int dx = 1 - drawn_justify(s);
        const int dy = s.y < TOP_EDGE_ROWS ? 1 : -1;
        for (int k = 0; k < LEADER_LENGTH; ++k)
            blend_pixel(buf, s.x + k * dx, s.y + k * dy, GREY, GREY, GREY, 255);
    }
}

void draw_glyph_button(uint32_t* buf, int x, int y, int code, int active) {
    if (active) {
        fill_rect(buf, x - 1, y - 1, 17, 17, 255, 255, 255, 255);
        draw_char(buf, x + 3, y + 2, code, 0, 0, 0, 255);
    } else {
        draw_rect(buf, x, y, 15, 15, 255, 255, 255, 255);
        draw_char(buf, x + 3, y + 2, code, 255, 255, 255, 255);
    }
}
