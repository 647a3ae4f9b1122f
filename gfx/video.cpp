// Placeholder video layer.
#include "gfx/video.h"

int last_key = 0;
int last_unicode = 0;
int wheel_steps = 0;
int key_mods = 0;
int zoom_key_held = 0;
int zoom_key = 'z';

void video_open() {}
void present(int, int, int, int, const uint32_t*, int) {}
// Reports a quit request from the first call on, so a loop that stops on it ends at once.
int event_pump() { return 1; }
int mouse_state(int* x, int* y) {
    *x = *y = 0;
    return 0;
}
uint32_t ticks_ms() { return 0; }
