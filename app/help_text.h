// The help text shown over the world at start-up: what the mouse and the keys do, the
// online service's address and how to register there. It carries its own colour
// escapes (red title and addresses, grey mouse help, orange key help).
#pragma once

// Where the text is drawn: the first line just below the version/FPS box of the HUD
// (rows 13..26), the lines within the world's width.
constexpr int HELP_X = 16;
constexpr int HELP_Y = 27;

// CP1251, lines separated by newlines; the addresses are those of service_host (the
// text is rebuilt when the setting has changed since the last call). A line that would
// run past the world's right edge, drawn from HELP_X, is broken at its last space that
// lets it fit.
const char* help_text();
