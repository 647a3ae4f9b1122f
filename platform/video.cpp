// The window: opening it at the framebuffer's size times screen_scale, presenting the
// framebuffer on its software surface, and the millisecond clock.
#include "platform/video.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/video_surface.h"
#include "sim/world.h"

namespace {

SDL_Window* window = nullptr;
int window_scale = 1;  // the scale the window was opened at

void request_termination(int) { termination_requested = 1; }

// The termination signals become a request that every event pump reports (the library's
// own handlers would queue a single quit event, which a dialog takes as its own close
// and the program would go on).
void install_termination_handlers() {
    struct sigaction action{};
    action.sa_handler = request_termination;
    sigemptyset(&action.sa_mask);
    constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
    for (int signal_number : SIGNALS) sigaction(signal_number, &action, nullptr);
}

void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    std::exit(1);
}

}  // namespace

SDL_Window* video_window() { return window; }

void video_open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface is the display system's own shared-memory image where it has
    // one (X11), not a texture the library uploads to a renderer each frame: on machines
    // whose OpenGL is drawn by the processor that upload and its threads cost more than
    // the copy. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("Initializing SDL");
    static bool shutdown_registered = false;
    if (!shutdown_registered) {
        std::atexit(SDL_Quit);
        install_termination_handlers();
        shutdown_registered = true;
    }

    video_close();
    window_scale = screen_scale == 2 ? 2 : 1;
    window = SDL_CreateWindow("Tevrin", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              SCREEN_W * window_scale, SCREEN_H * window_scale, 0);
    if (!window || !SDL_GetWindowSurface(window)) fail("Creating window");

    SDL_StartTextInput();  // typed characters arrive as text events beside the key presses
    input_reset();
}

void video_close() {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

void present(int x, int y, int w, int h, const uint32_t* pixels, int stride) {
    if (!window) return;
    // Asked for each frame: the library makes a new surface if the old one was dropped.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    if (copy_to_surface(surface, x, y, w, h, pixels, stride, window_scale)) SDL_UpdateWindowSurface(window);
}

uint32_t ticks_ms() { return SDL_GetTicks(); }
