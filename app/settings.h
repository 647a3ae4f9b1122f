// Settings the program takes at start-up from the command line (and the preferences
// and service host files), read by the parts that use them.
#pragma once

#include "version/version.h"  // the program's own version, VERSION_MAJOR and VERSION_MINOR

constexpr int PROXY_SETTING_MAX = 255;  // longest proxy text kept

// "host[:port]" of the online service; every request and the help text's addresses
// use it. Set by the "server:" argument and kept in its own small file (see
// app/service_host.h); DEFAULT_SERVICE_HOST, where `make serve` runs the service, until
// then.
constexpr int SERVICE_HOST_MAX = 255;  // longest host text kept
constexpr const char DEFAULT_SERVICE_HOST[] = "localhost:8080";
extern char service_host[SERVICE_HOST_MAX + 1];

// "host:port" of the HTTP proxy for the online service; empty means a direct
// connection. Set by the "proxy:" argument.
extern char proxy_setting[PROXY_SETTING_MAX + 1];

// 1: draw the version/FPS line and the cursor info line. The "nohud" argument sets 0.
extern int show_hud;
