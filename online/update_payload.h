// The update payload: what the service sends for a download of the program.
//
//   offset 0  4 bytes  magic 0x42 0x75 0x54 0x54
//   offset 4  4 bytes  length of the program, unsigned 32-bit little-endian
//   offset 8  rest     the program file as one bzip2 stream
//
// update_unpack checks and decompresses one, update_pack builds one (the service and the
// tests), update_payload_diagnostic gives the line the updater prints when a payload is
// refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t UPDATE_MAGIC[4] = {0x42, 0x75, 0x54, 0x54};
constexpr std::size_t UPDATE_HEADER_SIZE = 8;
// A payload shorter than this is refused before anything else is looked at.
constexpr std::size_t UPDATE_MIN_PAYLOAD = 16;
// The largest program length a payload may announce (far above any build of the
// program). Below it, memory grows only with what the stream really holds, so a peer
// cannot make us reserve what it announces without sending it.
constexpr uint32_t UPDATE_MAX_PROGRAM = 256u << 20;

// Results of update_unpack.
constexpr int UPDATE_PAYLOAD_OK = 0;
constexpr int UPDATE_PAYLOAD_SHORT = 1;      // fewer than UPDATE_MIN_PAYLOAD bytes
constexpr int UPDATE_PAYLOAD_MAGIC = 2;      // the first four bytes are not the magic
constexpr int UPDATE_PAYLOAD_TOO_LARGE = 3;  // the announced length cannot be reserved
constexpr int UPDATE_PAYLOAD_BZIP2 = 4;      // the bzip2 stream does not decompress

// Checks a payload and decompresses the program into `program`: what the stream holds,
// which may be shorter than the announced length but not longer. On a bzip2
// failure *bz_error gets libbz2's code. `program` is left empty on failure.
int update_unpack(const uint8_t* payload, std::size_t size, std::vector<uint8_t>& program, int* bz_error);

// The line printed on standard output for a refused payload (result of update_unpack,
// the payload itself and the bzip2 code), ending in a newline; CP1251. Empty for
// UPDATE_PAYLOAD_OK.
std::string update_payload_diagnostic(int result, const uint8_t* payload, std::size_t size, int bz_error);

// Builds the payload of a program (bzip2 block size 9). False when the program is
// larger than UPDATE_MAX_PROGRAM or compression fails.
bool update_pack(const uint8_t* program, std::size_t size, std::vector<uint8_t>& payload);
