// The service host setting and its file (see app/service_host.h).
#include "app/service_host.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "store/safe_file.h"

namespace {

constexpr int HOST_NAME_MAX_LENGTH = 253;
constexpr std::size_t SERVICE_HOST_FILE_LIMIT = 4096;  // a larger file is not ours

bool host_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// 1..65535 in decimal, 1..5 digits, no sign and no leading zero.
bool valid_port(const char* p) {
    const int n = static_cast<int>(std::strlen(p));
    // At most five digits keeps value within 99999, so the sum cannot overflow; the first-digit
    // test turns away both "0" and "080".
    if (n < 1 || n > 5 || p[0] == '0') return false;
    long value = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    return value <= 65535;
}

}  // namespace

bool valid_service_host(const char* text) {
    // The null test must precede strlen, and the length limit is what lets set_service_host copy
    // without a bound of its own.
    if (!text || std::strlen(text) > static_cast<size_t>(SERVICE_HOST_MAX)) return false;
    // The first colon splits the text, so in "a:1:2" the port part is "1:2" and fails on its
    // second colon.
    const char* colon = std::strchr(text, ':');
    const int name_length = colon ? static_cast<int>(colon - text) : static_cast<int>(std::strlen(text));
    if (name_length < 1 || name_length > HOST_NAME_MAX_LENGTH) return false;
    if (text[0] == '.' || text[0] == '-') return false;
    for (int i = 0; i < name_length; ++i)
        if (!host_name_char(text[i])) return false;
    // "localhost:8080" gives a name of 9 characters and the port "8080"; "localhost:" fails
    // because its port is empty.
    return !colon || valid_port(colon + 1);
}

bool set_service_host(const char* text) {
    if (text && text[0] == 0) text = DEFAULT_SERVICE_HOST;
    if (!valid_service_host(text)) return false;
    std::memcpy(service_host, text, std::strlen(text) + 1);
    return true;
}

void read_service_host_file() {
    std::vector<uint8_t> bytes;
    if (file_read(SERVICE_HOST_PATH, bytes, SERVICE_HOST_FILE_LIMIT, PATH_DATA) != FILE_OK) return;
    // The first line only, and only when it holds no NUL that would cut it short.
    size_t end = 0;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r' && bytes[end] != 0) ++end;
    // An empty first line has to stop here: set_service_host would take it as a request for the
    // default and overwrite the current setting.
    if (end == 0 || end > static_cast<size_t>(SERVICE_HOST_MAX) || (end < bytes.size() && bytes[end] == 0)) return;
    const std::string line(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    set_service_host(line.c_str());
}

void write_service_host_file() {
    const std::string line = std::string(service_host) + "\n";
    file_write(SERVICE_HOST_PATH, line.data(), line.size(), PATH_DATA);
}

bool service_url(char* out, int size, const char* path) {
    const int n = std::snprintf(out, static_cast<size_t>(size), "http://%s%s", service_host, path);
    if (n < 0 || n >= size) {
        if (size > 0) out[0] = 0;
        return false;
    }
    return true;
}
