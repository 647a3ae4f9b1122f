// The request target as it came on the request line: the path up to "?" and the query
// pairs after it. The program puts raw code page 1251 bytes into the query of
// "/Tag.api?Op=..." and percent-escapes everything else; both decode here.
#pragma once

#include <cstddef>
#include <string>

#include "server/fields.h"

constexpr std::size_t MAX_TARGET = 16384;  // longer targets are refused (414)

struct Target {
    std::string path;  // raw bytes before "?" (not decoded: paths are compared exactly)
    Fields query;      // decoded pairs after "?"
};

// Splits and decodes `raw` (the target of the request line). An absolute form
// "http://host/path" is cut to its path. Results as parse_urlencoded; an empty
// target or one not starting with "/" after the cut is PARSE_BAD.
int parse_target(const char* raw, std::size_t length, Target& out);
