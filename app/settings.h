// Settings the program takes at start-up from the command line (and the preferences
// file), read by the parts that use them, and the fixed ones: the program's version and
// the online service's host.
#pragma once

#include "version/version.h"  // the program's own version, VERSION_MAJOR and VERSION_MINOR

constexpr int PROXY_SETTING_MAX = 255;  // longest proxy text kept

// The host of the online service. A macro, so that texts naming it (the help text's
// addresses) are joined into their literals at compile time; everything else uses
// SERVICE_HOST. This is the one place to change it.
#define TEVRIN_SERVICE_HOST "tevrin.example"
constexpr const char SERVICE_HOST[] = TEVRIN_SERVICE_HOST;

// "host:port" of the HTTP proxy for the online service; empty means a direct
// connection. Set by the "proxy:" argument.
extern char proxy_setting[PROXY_SETTING_MAX + 1];

// 1: draw the version/FPS line and the cursor info line. The "nohud" argument sets 0.
extern int show_hud;
