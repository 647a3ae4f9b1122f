// The key and mouse-button codes the event pump reports (platform/video.h), for the
// editing and interface code that compares against them without the window itself.
#pragma once

// Key symbols are SDL2 key codes: letters and digits are their ASCII codes.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_DELETE = 127;
constexpr int KEY_RIGHT = 0x4000004F;
constexpr int KEY_LEFT = 0x40000050;
constexpr int KEY_DOWN = 0x40000051;
constexpr int KEY_UP = 0x40000052;
constexpr int KEY_HOME = 0x4000004A;
constexpr int KEY_END = 0x4000004D;
constexpr int KEY_KP_ENTER = 0x40000058;

// Modifier masks of key_mods (left and right key each have their own bit). Alt
// (0x0300) and the system key (0x0C00) keep their bits too; lock states are dropped.
constexpr int KEY_MOD_SHIFT = 0x0003;
constexpr int KEY_MOD_CTRL = 0x00C0;
constexpr int KEY_MOD_ALT = 0x0300;

// Mouse button masks.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_MIDDLE = 2;
constexpr int MOUSE_RIGHT = 4;
