// The string field of the preferences file: a 16-bit length, low byte first, then that
// many bytes of text with no terminator.
#pragma once

#include <cstdio>

// Writes `text` (its length up to the terminator, at most 65535 bytes). False when the
// file refused a byte.
bool write_pstring(std::FILE* f, const char* text);

// Reads one string into `buffer` (limit + 1 bytes at least) and terminates it. Fails,
// leaving the buffer empty, when the stored length is above `limit` or the file ends
// before the length or the text is complete.
bool read_pstring(std::FILE* f, char* buffer, int limit);
