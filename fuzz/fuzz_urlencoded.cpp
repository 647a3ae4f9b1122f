// Fuzzes the service's application/x-www-form-urlencoded reader and the "%XX" decoder:
// decoding never makes a text longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "server/urlencoded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    Fields fields;
    int result = parse_urlencoded(text, size, fields);
    if (result != PARSE_OK && result != PARSE_BAD && result != PARSE_TOO_MANY) std::abort();
    if (fields.list.size() > static_cast<std::size_t>(MAX_FIELDS)) std::abort();
    for (const Field& f : fields.list)
        if (f.name.size() + f.value.size() > size) std::abort();
    std::string decoded;
    if (url_decode(text, size, decoded) && decoded.size() > size) std::abort();
    return 0;
}
