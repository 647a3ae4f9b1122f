// The command line: "scale:1" / "scale:2", "server:host[:port]", "proxy:host:port" and
// "nohud".
#pragma once

// Reads the arguments after the program name. Each is compared by prefix; they may come
// in any order, a later one overrides an earlier one, and anything else is ignored.
//   "scale:"  screen_scale = 2 if the seventh character is '2', else 1
//   "server:" service_host = the rest (empty: the default host); a text that is not
//             HOST[:PORT] is ignored with a message on standard error
//   "proxy:"  proxy_setting = the rest of the argument, cut at 255 characters
//   "nohud"   show_hud = 0
void read_command_line(int argc, const char* const* argv);
