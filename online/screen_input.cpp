// The online screens' shared input and drawing helpers (see online/screen_input.h).
#include "online/screen_input.h"

#include "app/service_host.h"
#include "gfx/draw.h"
#include "platform/video.h"
#include "sim/world.h"

// Gives the online screens scaled mouse positions, a wait for released buttons, dimming and
// service URLs.
void read_screen_mouse(ScreenMouse& m) {
    // Must come before the new read overwrites `now`, since clicked() compares the two.
    m.before = m.now;
    m.now = mouse_state(&m.x, &m.y);
    m.x /= screen_scale;
    m.y /= screen_scale;
}

bool wait_for_release() {
    ScreenMouse m;
    read_screen_mouse(m);
    while (m.now != 0) {
        // Without pumping events the loop might never see the release.
        if (event_pump()) return true;
        read_screen_mouse(m);
    }
    return false;
}

void dim_screen(uint32_t* buf, int w, int h) { fill_rect(buf, -1, -1, w, h, 0, 0, 0, 192); }

std::string online_url(const std::string& path) {
    char url[2048];
    if (!service_url(url, sizeof url, path.c_str())) return {};
    return url;
}
