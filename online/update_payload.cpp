// Checking, unpacking and building update payloads (see online/update_payload.h).
#include "online/update_payload.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "gfx/cp1251.h"

namespace {

constexpr std::size_t FIRST_OUTPUT = 64 << 10;  // output buffer to start with; doubles

// Decompresses one bzip2 stream into `out`, which grows with what the stream really
// holds, never beyond `limit` bytes. Returns libbz2's code the way its buffer-to-buffer
// call would: BZ_OK, BZ_OUTBUFF_FULL when the stream holds more than `limit`,
// BZ_UNEXPECTED_EOF when it is cut short, or the error of the stream.
int decompress(const uint8_t* in, std::size_t in_size, std::size_t limit, std::vector<uint8_t>& out) {
    bz_stream s{};
    // Returning here skips BZ2_bzDecompressEnd, which is right because a failed init leaves
    // nothing to release.
    int rc = BZ2_bzDecompressInit(&s, 0, 0);
    if (rc != BZ_OK) return rc;
    s.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    s.avail_in = static_cast<unsigned int>(in_size);
    std::size_t produced = 0;
    for (;;) {
        // The buffer grows only once it is full. With a limit of 0 this holds on the first pass,
        // so an empty program goes straight to the one-byte probe.
        if (produced == out.size()) {
            if (out.size() == limit) {
                // When the buffer fills exactly to the limit, the stream's end mark may still be
                // unread. The probe offers one spare byte: reaching the end with that byte unused
                // means an exact fit, and every other outcome keeps BZ_OUTBUFF_FULL.
                rc = BZ_OUTBUFF_FULL;  // unless the stream ends right here
                char probe;
                s.next_out = &probe;
                s.avail_out = 1;
                if (BZ2_bzDecompress(&s) == BZ_STREAM_END && s.avail_out == 1) rc = BZ_OK;
                break;
            }
            // With a limit of 100000 the sizes are 65536, then 100000, since doubling to 131072 is
            // capped.
            out.resize(std::min(limit, std::max(FIRST_OUTPUT, 2 * out.size())));
        }
        // Set again on each pass because resize may move the buffer. The input pointer is advanced
        // by libbz2 itself.
        s.next_out = reinterpret_cast<char*>(out.data() + produced);
        s.avail_out = static_cast<unsigned int>(out.size() - produced);
        rc = BZ2_bzDecompress(&s);
        produced = out.size() - s.avail_out;
        if (rc == BZ_STREAM_END) {
            rc = BZ_OK;
            break;
        }
        if (rc != BZ_OK) break;
        // No input left, room to spare and no stream end: the rest is missing. With a full buffer
        // libbz2 may still hold output of its own, so the loop goes on.
        if (s.avail_in == 0 && s.avail_out != 0) {
            rc = BZ_UNEXPECTED_EOF;
            break;
        }
    }
    BZ2_bzDecompressEnd(&s);
    out.resize(produced);
    return rc;
}

}  // namespace

int update_unpack(const uint8_t* payload, std::size_t size, std::vector<uint8_t>& program, int* bz_error) {
    program.clear();
    if (bz_error) *bz_error = BZ_OK;
    // The reads of bytes 0 to 7 below rely on this check.
    if (size < UPDATE_MIN_PAYLOAD) return UPDATE_PAYLOAD_SHORT;
    if (std::memcmp(payload, UPDATE_MAGIC, sizeof UPDATE_MAGIC) != 0) return UPDATE_PAYLOAD_MAGIC;
    // Bytes 00 00 10 00 give 0x00100000, or 1048576. Widening before the shift keeps the top byte
    // out of the sign bit of an int.
    const uint32_t announced = static_cast<uint32_t>(payload[4]) | static_cast<uint32_t>(payload[5]) << 8 |
                               static_cast<uint32_t>(payload[6]) << 16 | static_cast<uint32_t>(payload[7]) << 24;
    if (announced > UPDATE_MAX_PROGRAM) return UPDATE_PAYLOAD_TOO_LARGE;
    int rc = BZ_DATA_ERROR;  // libbz2 takes 32-bit lengths
    if (size - UPDATE_HEADER_SIZE <= UINT_MAX)
        rc = decompress(payload + UPDATE_HEADER_SIZE, size - UPDATE_HEADER_SIZE, announced, program);
    if (rc != BZ_OK) {
        // A stream that fails halfway has already put bytes here; they must not reach the caller
        // as a program.
        program.clear();
        program.shrink_to_fit();
        if (bz_error) *bz_error = rc;
        return UPDATE_PAYLOAD_BZIP2;
    }
    return UPDATE_PAYLOAD_OK;
}

std::string update_payload_diagnostic(int result, const uint8_t* payload, std::size_t size, int bz_error) {
    char line[96];
    switch (result) {
        case UPDATE_PAYLOAD_SHORT:
            return "ZLen is not 16!\n";
        case UPDATE_PAYLOAD_MAGIC:
            if (size < 4) return "";
            // The signed cast prints bytes from 128 up as negative numbers, so 0xFF appears as -1.
            std::snprintf(line, sizeof line, "Tmperr %d, %d, %d, %d\n", static_cast<int8_t>(payload[0]),
                          static_cast<int8_t>(payload[1]), static_cast<int8_t>(payload[2]),
                          static_cast<int8_t>(payload[3]));
            return line;
        case UPDATE_PAYLOAD_TOO_LARGE:
            return "No res!\n";
        case UPDATE_PAYLOAD_BZIP2:
            std::snprintf(line, sizeof line, "Провал распаковки: %d!\n"_cp1251, bz_error);
            return line;
        default:
            return "";
    }
}

bool update_pack(const uint8_t* program, std::size_t size, std::vector<uint8_t>& payload) {
    payload.clear();
    if (size > UPDATE_MAX_PROGRAM) return false;
    // bzip2's worst case: 1% larger plus 600 bytes.
    unsigned int out_size = static_cast<unsigned int>(size + size / 100 + 600);
    // A program of 1000000 bytes gets room for 1010600 plus the header. The size check above keeps
    // this sum within 32 bits.
    payload.resize(UPDATE_HEADER_SIZE + out_size);
    std::memcpy(payload.data(), UPDATE_MAGIC, sizeof UPDATE_MAGIC);
    for (int b = 0; b < 4; ++b) payload[4 + b] = static_cast<uint8_t>(size >> (8 * b));
    char empty = 0;
    // libbz2 refuses a null source even for length 0, so an empty program points at a dummy byte.
    char* source = size ? const_cast<char*>(reinterpret_cast<const char*>(program)) : &empty;
    // out_size goes in as the room available and comes back as the bytes written, which the final
    // resize uses to trim the payload.
    const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(payload.data() + UPDATE_HEADER_SIZE), &out_size,
                                            source, static_cast<unsigned int>(size), 9, 0, 0);
    if (rc != BZ_OK) {
        payload.clear();
        return false;
    }
    payload.resize(UPDATE_HEADER_SIZE + out_size);
    return true;
}
