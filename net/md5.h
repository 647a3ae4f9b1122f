// MD5 (RFC 1321) in the program's calling form, and its lowercase hex form, which the
// online service uses for password hashes and request signatures. The digest itself
// comes from nettle.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MD5_DIGEST_SIZE = 16;
constexpr int MD5_HEX_SIZE = 33;  // 32 hex digits and a terminating zero

// A running digest: md5_begin, any number of md5_add, md5_end.
struct Md5Context {
    alignas(8) unsigned char state[128];  // the library's context, kept opaque here
};

void md5_begin(Md5Context* ctx);
void md5_add(Md5Context* ctx, const void* data, std::size_t length);
void md5_end(Md5Context* ctx, uint8_t digest[MD5_DIGEST_SIZE]);

// Writes the MD5 of length bytes of text into out as 32 lowercase hex digits and a
// zero. length 0: the length of text as a zero-terminated text.
void md5_hex(char out[MD5_HEX_SIZE], const char* text, std::size_t length);
