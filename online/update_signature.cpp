// Release signatures with libsodium (see online/update_signature.h).
#include "online/update_signature.h"

#include <sodium.h>

#include <cstdio>

namespace {

// The part of the signed message before the program bytes; false for a release that
// cannot be named unambiguously.
bool message_head(const ReleaseId& id, std::size_t size, std::string& head) {
    // Signing and verifying both get their head from here, so any change to this layout makes
    // existing signatures fail. Release 1.2 for Linux64 and SSE2 gives 32 bytes of text and then
    // the 8 length bytes.
    if (id.major < 0 || id.minor < 0) return false;
    if (!release_word_valid(id.architecture) || !release_word_valid(id.instruction_set)) return false;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%d.%d\n", id.major, id.minor);
    head = "Tevrin release\n";
    head += numbers;
    head += id.architecture;
    head += '\n';
    head += id.instruction_set;
    head += '\n';
    // The cast to 64 bits keeps shifts of up to 56 valid where size_t is narrower. These bytes are
    // often zero, so the head must be passed on with its size, not as a C string.
    for (int b = 0; b < 8; ++b) head += static_cast<char>(static_cast<uint64_t>(size) >> (8 * b));
    return true;
}

// The SHA-512 state of the whole message, ready for the final step.
bool start_message(crypto_sign_state& state, const ReleaseId& id, const uint8_t* program, std::size_t size) {
    std::string head;
    // sodium_init returns 1 when the library is already running, so only a negative value is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0 || !message_head(id, size, head)) return false;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(head.data()), head.size());
    // An empty program may come with a null pointer, which is not passed on; its length of 0 is
    // already in the head.
    if (size) crypto_sign_update(&state, program, size);
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool release_word_valid(std::string_view word) {
    if (word.empty() || word.size() > RELEASE_WORD_MAX) return false;
    // Plain range checks do not depend on the locale. A newline is refused, so a word cannot run
    // into the next field of the signed text.
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool release_keygen(uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], uint8_t secret_key[RELEASE_SECRET_KEY_SIZE]) {
    if (sodium_init() < 0) return false;
    crypto_sign_keypair(public_key, secret_key);
    return true;
}

bool release_sign(const uint8_t secret_key[RELEASE_SECRET_KEY_SIZE], const ReleaseId& id, const uint8_t* program,
                  std::size_t size, uint8_t signature[RELEASE_SIGNATURE_SIZE]) {
    crypto_sign_state state;
    if (!start_message(state, id, program, size)) return false;
    return crypto_sign_final_create(&state, signature, nullptr, secret_key) == 0;
}

bool release_verify(const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], const ReleaseId& id, const uint8_t* program,
                    std::size_t size, const uint8_t signature[RELEASE_SIGNATURE_SIZE]) {
    crypto_sign_state state;
    // The message is rebuilt from the caller's own id and size, so a signature made for another
    // version, architecture or length does not match. An id that cannot be named also ends in
    // false.
    if (!start_message(state, id, program, size)) return false;
    return crypto_sign_final_verify(&state, signature, public_key) == 0;
}

std::string hex_encode(const uint8_t* bytes, std::size_t size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text(2 * size, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // The byte 0x4F becomes "4f": the high half 4 picks the first digit, the low half 15 the
        // second.
        text[2 * i] = DIGITS[bytes[i] >> 4];
        text[2 * i + 1] = DIGITS[bytes[i] & 15];
    }
    return text;
}

bool hex_decode(std::string_view text, uint8_t* bytes, std::size_t size) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // Measured after trimming, so a final newline does no harm, while a space between digits fails
    // in hex_value.
    if (text.size() != 2 * size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const int high = hex_value(text[2 * i]), low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // The digits "4f" give 4 << 4 | 15, which is 79.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}
