// The help text shown over the world at start-up: what the mouse and the keys do, the
// online service's address and how to register there. It carries its own colour
// escapes (red title and addresses, grey mouse help, orange key help).
#pragma once

// CP1251, lines separated by newlines.
extern const char* const HELP_TEXT;
