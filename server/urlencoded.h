// application/x-www-form-urlencoded: "name=value&name=value", "+" for a space and
// "%XX" for any byte. Used for the registration form; the query string of a request
// target uses the same pairs (query_string.h).
#pragma once

#include <cstddef>

#include "server/fields.h"

// Decodes the pairs of `data` into `out` (appending). A pair without "=" is a name with
// an empty value; empty pairs ("&&") are skipped. A "%" not followed by two hex digits,
// or more than MAX_FIELDS pairs, fail with PARSE_BAD or PARSE_TOO_MANY; bytes outside
// ASCII are taken as they are, so raw code page 1251 text passes unchanged.
int parse_urlencoded(const char* data, std::size_t length, Fields& out);

// "%XX" and "+" decoding of one name or value. False on a broken "%" escape.
bool url_decode(const char* data, std::size_t length, std::string& out);
