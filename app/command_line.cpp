// Reading the command-line options into screen_scale, service_host, proxy_setting and
// show_hud.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "app/service_host.h"
#include "app/settings.h"
#include "sim/world.h"

namespace {

bool starts_with(const char* arg, const char* prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void read_command_line(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (starts_with(arg, "scale:")) {
            screen_scale = arg[6] == '2' ? 2 : 1;
        } else if (starts_with(arg, "proxy:")) {
            std::memset(proxy_setting, 0, sizeof proxy_setting);
            std::strncpy(proxy_setting, arg + 6, PROXY_SETTING_MAX);
        } else if (starts_with(arg, "server:")) {
            // A host the URLs could not carry is refused, and said so, rather than
            // sending every request somewhere unexpected.
            if (!set_service_host(arg + 7))
                std::fprintf(stderr, "tevrin: ignored \"%s\": not HOST or HOST:PORT\n", arg);
        } else if (starts_with(arg, "nohud")) {
            show_hud = 0;
        }
    }
}
