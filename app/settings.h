// Settings the program takes at start-up from the command line (and the preferences
// file), read by the parts that use them.
#pragma once

constexpr int PROXY_SETTING_MAX = 255;  // longest proxy text kept

// "host:port" of the HTTP proxy for the online service; empty means a direct
// connection. Set by the "proxy:" argument.
extern char proxy_setting[PROXY_SETTING_MAX + 1];

// 1: draw the version/FPS line and the cursor info line. The "nohud" argument sets 0.
extern int show_hud;
