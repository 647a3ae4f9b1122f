// Fuzzes the updater's readers of what the service sends: the update payload, the
// version answer and the hex signature text. Input: a mode byte, then the bytes. Mode
// bit 0 clear: the bytes are a payload (and a version answer, and a signature text).
// Bit 0 set: the bytes are a program that is packed here and must unpack to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "online/update_payload.h"
#include "online/update_signature.h"
#include "online/update_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = data[0];
    ++data;
    --size;
    if (mode & 1) {
        std::vector<uint8_t> payload, back;
        if (!update_pack(data, size, payload)) std::abort();
        if (update_unpack(payload.data(), payload.size(), back, nullptr) != UPDATE_PAYLOAD_OK) std::abort();
        if (back != std::vector<uint8_t>(data, data + size)) std::abort();
        return 0;
    }
    std::vector<uint8_t> program;
    int bz = 0;
    const int rc = update_unpack(data, size, program, &bz);
    if (rc < UPDATE_PAYLOAD_OK || rc > UPDATE_PAYLOAD_BZIP2) std::abort();
    if (rc != UPDATE_PAYLOAD_OK && !program.empty()) std::abort();
    if (rc == UPDATE_PAYLOAD_OK) {
        const uint32_t announced = data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24;
        if (program.size() > announced) std::abort();
    }
    if (rc != UPDATE_PAYLOAD_OK && update_payload_diagnostic(rc, data, size, bz).empty()) std::abort();

    int major = 0, minor = 0;
    parse_version_answer(data, size, &major, &minor);
    uint8_t signature[RELEASE_SIGNATURE_SIZE];
    hex_decode(std::string_view(reinterpret_cast<const char*>(data), size), signature, sizeof signature);
    return 0;
}
