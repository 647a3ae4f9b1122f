// The help text shown over the world at start-up: what the mouse and the keys do, the
// online service's address and how to register there. It carries its own colour
// escapes (red title and addresses, grey mouse help, orange key help).
#pragma once

// CP1251, lines separated by newlines; the addresses are those of service_host (the
// text is rebuilt when the setting has changed since the last call).
const char* help_text();
