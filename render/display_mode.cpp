// Switching the display mode: the mode's name as a message, and the buffers a mode
// starts from.
#include "render/display_mode.h"

#include <cstring>

#include "gfx/cp1251.h"
#include "sim/world.h"

char mode_message[MODE_MESSAGE_SIZE] = "[?]";
int mode_message_timer = 0;

namespace {

constexpr const char* MODE_NAMES[DISPLAY_MODE_COUNT] = {
    "Скорость"_cp1251, "Давление"_cp1251, "Шлейф"_cp1251, "Огонь"_cp1251,
    "Капли"_cp1251,    "Тепло"_cp1251,    "Стиль"_cp1251,
};

}  // namespace

const char* display_mode_name(int mode) {
    if (mode < 1 || mode >= DISPLAY_MODE_COUNT) return MODE_NAMES[MODE_VELOCITY];
    return MODE_NAMES[mode];
}

void set_display_mode(int mode) {
    // Everything that draws indexes by the mode, so an unknown value (from a damaged
    // preferences file, say) becomes the velocity mode that its message names.
    if (mode < 0 || mode >= DISPLAY_MODE_COUNT) mode = MODE_VELOCITY;
    display_mode = mode;
    mode_message_timer = MODE_MESSAGE_FRAMES;
    std::strncpy(mode_message, display_mode_name(mode), MODE_MESSAGE_SIZE - 1);
    mode_message[MODE_MESSAGE_SIZE - 1] = 0;

    if (mode == MODE_PERSISTENT) std::memset(persist_buffer, 0, sizeof(persist_buffer));
    if (is_glowing_mode(mode)) {
        std::memset(glow_r, 0, sizeof(glow_r));
        std::memset(glow_g, 0, sizeof(glow_g));
        std::memset(glow_b, 0, sizeof(glow_b));
    }
}
