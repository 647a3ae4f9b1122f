// The HUD (see app/hud.h).
#include "app/hud.h"

#include <cstdio>

#include "app/help_text.h"
#include "app/settings.h"
#include "app/tooltips.h"
#include "app/ui_state.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "render/display_mode.h"
#include "sim/elements.h"
#include "sim/world.h"

namespace {

constexpr int COUNT_GAP_MS = 16;  // frames closer than this to the last counted one don't count
constexpr int FPS_PERIOD_MS = 1000;
constexpr int ZOOM_WINDOW_LEFT_OF_SOURCE = 305;  // a zoom square right of this has its window at x 0

// A timer's alpha: 5 per frame left, opaque from 52 frames on.
int fade_alpha(int timer) { return timer < 52 ? timer * 5 : 255; }

void draw_mode_message(uint32_t* buf) {
    if (mode_message_timer <= 0) return;
    --mode_message_timer;
    draw_text(buf, (SIM_W - text_width(mode_message)) / 2, 182, mode_message, 255, 255, 255,
              fade_alpha(mode_message_timer));
}

void draw_help(uint32_t* buf) {
    if (ui.help_timer <= 0) return;
    --ui.help_timer;
    draw_text(buf, HELP_X, HELP_Y, help_text(), 255, 255, 255, fade_alpha(ui.help_timer));
}

void draw_update_button(uint32_t* buf) {
    if (!ui.new_version) return;
    const int w = ui.new_version_label_width;
    clear_rect(buf, 591 - w, 360, w + 9, 17);
    draw_text(buf, 596 - w, 365, NEW_VERSION_LABEL, 255, 216, 32, 255);
    draw_rect(buf, 593 - w, 362, w + 5, 13, 255, 216, 32, 255);
}

// A line of the HUD on a dark translucent box.
void boxed_line(uint32_t* buf, int x, int y, const char* text, int r, int g, int b) {
    fill_rect(buf, x - 4, y - 4, text_width(text) + 8, 15, 0, 0, 0, 140);
    draw_text(buf, x, y, text, r, g, b, 200);
}

// Top right; with the zoom in use, below the zoom window on its side of the world (the
// window is at the left when the square is right of the middle).
void draw_cursor_info(uint32_t* buf) {
    const int w = text_width(ui.heattext);
    int x = 596 - w, y = 16;
    if (zoom_key_held || ui.zoom_state != ZOOM_OFF) {
        y = 270;
        if (ui.zoom_src_x > ZOOM_WINDOW_LEFT_OF_SOURCE) x = 16;
    }
    boxed_line(buf, x, y, ui.heattext, 255, 255, 255);
}

}  // namespace

void measure_new_version_label() { ui.new_version_label_width = text_width(NEW_VERSION_LABEL); }

void update_cursor_info(int mx, int my) {
    const int s = screen_scale;
    if (!(mx > 0 && mx < SIM_W * s && my > 0 && my < SIM_H * s)) return;
    const int x = mx / s, y = my / s;
    const float pressure = air_pressure[y / CELL_SIZE][x / CELL_SIZE];
    const uint32_t v = particle_map[y][x];
    const int type = pmap_type(v);
    if (pmap_is_particle(v) && is_element_id(type)) {
        std::snprintf(ui.heattext, sizeof ui.heattext, "%s, Давление: %3.2f, темп.: %4.2f C"_cp1251,
                      elements[type].name, static_cast<double>(pressure),
                      static_cast<double>(temperature_of(pmap_index(v))));
    } else {
        std::snprintf(ui.heattext, sizeof ui.heattext, "Пусто, Давление: %3.2f"_cp1251,
                      static_cast<double>(pressure));
    }
}

void count_frame(MsClock clock) {
    const uint32_t t = clock();
    if (t - ui.fps_count_tick > COUNT_GAP_MS - 1) {
        ui.fps_count_tick = clock();
        ++ui.fps_frames;
    }
    if (t - ui.fps_tick > FPS_PERIOD_MS - 1) {
        std::snprintf(ui.uitext, sizeof ui.uitext, "Версия %d.%d FPS:%d"_cp1251, VERSION_MAJOR, VERSION_MINOR,
                      ui.fps_frames);
        ui.last_fps = ui.fps_frames;
        ui.fps_frames = 0;
        ui.fps_tick = t;
    }
}

void draw_hud_overlays(uint32_t* buf, MsClock clock) {
    draw_tooltip(buf);
    draw_mode_message(buf);
    draw_help(buf);
    draw_update_button(buf);
    if (!show_hud) return;
    count_frame(clock);
    draw_cursor_info(buf);
    boxed_line(buf, 16, 16, ui.uitext, 32, 216, 255);
}
