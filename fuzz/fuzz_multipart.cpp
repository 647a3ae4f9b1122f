// Fuzzes the service's multipart/form-data reader: the first byte picks how many of
// the following bytes form the Content-Type value (a boundary parameter is read from
// it), the rest is the body. Every part found must lie inside the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/multipart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t type_length = data[0];
    if (type_length > size - 1) type_length = size - 1;
    const std::string type(reinterpret_cast<const char*>(data + 1), type_length);
    const char* body = reinterpret_cast<const char*>(data + 1 + type_length);
    const std::size_t body_length = size - 1 - type_length;

    std::string boundary = multipart_boundary(type);
    if (boundary.size() > MAX_BOUNDARY) std::abort();
    Fields fields;
    int result = parse_multipart(body, body_length, boundary.empty() ? "B" : boundary, fields);
    if (result != PARSE_OK && result != PARSE_BAD && result != PARSE_TOO_MANY) std::abort();
    if (fields.list.size() > static_cast<std::size_t>(MAX_FIELDS)) std::abort();
    std::size_t total = 0;
    for (const Field& f : fields.list) total += f.value.size();
    if (total > body_length) std::abort();
    return 0;
}
