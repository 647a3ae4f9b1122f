// Fuzzes the service's reader of request targets (path and query pairs), which takes
// raw code page 1251 bytes as the program sends them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "server/query_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Target target;
    int result = parse_target(reinterpret_cast<const char*>(data), size, target);
    if (result != PARSE_OK && result != PARSE_BAD && result != PARSE_TOO_MANY) std::abort();
    if (result == PARSE_OK && (target.path.empty() || target.path[0] != '/' || target.path.size() > size)) std::abort();
    return 0;
}
