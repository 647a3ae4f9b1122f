// Start-up, in its fixed order: framebuffer and the update label's width, menu
// sections, particles and their free list, persistent image and signs, preferences and
// command line, the air and glow kernels, the stamp index, the window (a video failure
// ends the program there with status 1), and last the network layer and the version
// check.
#include "app/start_up.h"

#include <cstring>

#include "app/command_line.h"
#include "app/hud.h"
#include "app/main_loop.h"
#include "app/prefs.h"
#include "app/service_host.h"
#include "app/settings.h"
#include "net/http.h"
#include "online/update_steps.h"
#include "platform/video.h"
#include "render/glow.h"
#include "sim/air.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "store/stamps.h"

void start_up(int argc, const char* const* argv) {
    std::memset(framebuffer, 0, sizeof framebuffer);
    measure_new_version_label();
    count_menu_sections();

    // Empty particle slots, all of them on the free list.
    std::memset(particles, 0, sizeof particles);
    std::memset(undo_particles, 0, sizeof undo_particles);
    std::memset(particle_temperature, 0, sizeof particle_temperature);
    std::memset(undo_particle_temperature, 0, sizeof undo_particle_temperature);
    chain_free_list();

    std::memset(persist_buffer, 0, sizeof persist_buffer);
    std::memset(sign_table, 0, sizeof sign_table);

    // The preferences file is read just before the command line, so that the command
    // line overrides it, and written back just after: an option given once persists.
    // The service host is kept the same way in a file of its own.
    read_prefs();
    read_service_host_file();
    read_command_line(argc, argv);
    write_prefs(0);
    write_service_host_file();

    air_init_kernel();
    init_glow_kernel();
    stamp_index_load();
    video_open();
    // The network layer, once the window is open: through the proxy when one is set.
    net_start(proxy_setting[0] ? proxy_setting : nullptr);
    update_remember_arguments(argc, argv);
    update_check_start();
}
