// MD5 over nettle's implementation; the context is kept in Md5Context's opaque bytes.
#include "net/md5.h"

#include <nettle/md5.h>

#include <cstring>
#include <new>

namespace {

// These two checks stop the build if the library's context outgrows the 128 opaque bytes or needs
// a stricter alignment.
static_assert(sizeof(md5_ctx) <= sizeof(Md5Context::state), "Md5Context too small for nettle's context");
static_assert(alignof(md5_ctx) <= 8, "Md5Context alignment too small for nettle's context");

// Valid only after md5_begin has created the md5_ctx in the bytes; launder is needed because state
// is declared as an array of unsigned char, not as that type.
md5_ctx* nettle_ctx(Md5Context* ctx) { return std::launder(reinterpret_cast<md5_ctx*>(ctx->state)); }

}  // namespace

// Builds the context in place, so there is no heap memory to release afterwards.
void md5_begin(Md5Context* ctx) { md5_init(new (ctx->state) md5_ctx); }

void md5_add(Md5Context* ctx, const void* data, std::size_t length) {
    md5_update(nettle_ctx(ctx), length, static_cast<const uint8_t*>(data));
}

void md5_end(Md5Context* ctx, uint8_t digest[MD5_DIGEST_SIZE]) {
    ::md5_digest(nettle_ctx(ctx), MD5_DIGEST_SIZE, digest);
}

void md5_hex(char out[MD5_HEX_SIZE], const char* text, std::size_t length) {
    static constexpr char HEX[] = "0123456789abcdef";
    if (length == 0) length = std::strlen(text);
    Md5Context ctx;
    md5_begin(&ctx);
    md5_add(&ctx, text, length);
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_end(&ctx, digest);
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
        // High half first: the byte 0x3a becomes '3' then 'a'.
        out[2 * i] = HEX[digest[i] >> 4];
        out[2 * i + 1] = HEX[digest[i] & 15];
    }
    out[2 * MD5_DIGEST_SIZE] = 0;
}
