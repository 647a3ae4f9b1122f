// The preferences file "tevrin.def" in the working directory: the login (its password
// hash goes to the protected per-user storage, never into the file), the window scale,
// the display mode, the proxy, and the version and update flag the self-update leaves
// for the next start. Read once at start-up, rewritten whole when a setting changes.
// Nothing is ever reported: a missing file leaves the defaults, a file of another kind
// is deleted, a bad field ends the reading there, and write failures are ignored. The
// file is replaced whole in one step, so a crash leaves the old file or the new one; a
// file shorter than its signature is kept (not taken for a foreign one) until the next
// write replaces it. A link, FIFO, device or folder of the name counts as no file and
// is neither followed, waited on nor replaced.
#pragma once

constexpr const char* PREFS_PATH = "tevrin.def";

// The version recorded by the last write and the update flag it carried (0 until a file
// with them is read).
extern int recorded_major;
extern int recorded_minor;
extern int update_flag;

// Writes the whole file from the current settings, with `flag` (0 or 1) as its update
// flag, and keeps the password hash for the user in the protected storage (an empty
// user forgets every kept hash).
void write_prefs(int flag);

// Reads the file into the settings; the hash comes from the protected storage unless
// the file is of the older kind that held it.
void read_prefs();

// The recorded version and update flag back to 0 (for tests).
void prefs_reset();
