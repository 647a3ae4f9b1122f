// The online service's host: checking a "host[:port]" text, keeping the setting in its
// own small file beside the preferences ("tevrin.host", one line), and building the
// service's URLs from it. The preferences file keeps its layout; this file holds
// nothing else.
#pragma once

constexpr const char* SERVICE_HOST_PATH = "tevrin.host";

// True for a host the program can reach: a name or IPv4 address of letters, digits,
// dots, hyphens and underscores (1..253 characters, not starting with a dot or a
// hyphen), optionally a colon and a port 1..65535, at most SERVICE_HOST_MAX in all. Nothing else, so that the text can
// only ever name a host in a URL.
bool valid_service_host(const char* text);

// Sets service_host from `text`: an empty text means DEFAULT_SERVICE_HOST. False, and
// the setting unchanged, when the text is not a valid host.
bool set_service_host(const char* text);

// Reads the file into service_host. A missing file, one that is not a regular file, or
// one whose first line is not a valid host leaves the setting as it is.
void read_service_host_file();

// Writes service_host to the file (through a flushed temporary file renamed into
// place); failures are ignored, as for the preferences.
void write_service_host_file();

// "http://" + service_host + path into `out` (size bytes); false (and `out` empty) when
// it does not fit.
bool service_url(char* out, int size, const char* path);
