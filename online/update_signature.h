// Release signatures: Ed25519 (libsodium) over one release of the program, so that the
// updater runs only a program the publisher of releases signed. What is signed:
//
//   "Tevrin release\n" MAJOR "." MINOR "\n" ARCHITECTURE "\n" INSTRUCTION_SET "\n"
//   the program's length, 8 bytes little-endian
//   the program's bytes (decompressed)
//
// with the two words restricted to letters, digits and "_" (release_word_valid), so the
// layout is unambiguous. The message is signed in libsodium's multi-part form
// (Ed25519ph: SHA-512 of the message, then Ed25519), so a program of megabytes is never
// copied. Keys and signatures travel as lowercase hex text: a public key is 64 hex
// digits (the form the build setting TEVRIN_RELEASE_PUBLIC_KEY takes), a signature 128.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t RELEASE_PUBLIC_KEY_SIZE = 32;
constexpr std::size_t RELEASE_SECRET_KEY_SIZE = 64;
constexpr std::size_t RELEASE_SIGNATURE_SIZE = 64;
constexpr std::size_t RELEASE_WORD_MAX = 32;  // longest architecture or instruction-set word

// Which release a signature is for.
struct ReleaseId {
    int major = 0;
    int minor = 0;
    std::string_view architecture;     // e.g. "Linux64"
    std::string_view instruction_set;  // e.g. "SSE2"
};

// 1..RELEASE_WORD_MAX letters, digits or "_".
bool release_word_valid(std::string_view word);

// A new key pair. False only when libsodium cannot start.
bool release_keygen(uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], uint8_t secret_key[RELEASE_SECRET_KEY_SIZE]);

// Signs a release. False when libsodium cannot start, a word is not valid or a version
// number is negative.
bool release_sign(const uint8_t secret_key[RELEASE_SECRET_KEY_SIZE], const ReleaseId& id, const uint8_t* program,
                  std::size_t size, uint8_t signature[RELEASE_SIGNATURE_SIZE]);

// True when `signature` is the key's signature of exactly this release.
bool release_verify(const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], const ReleaseId& id, const uint8_t* program,
                    std::size_t size, const uint8_t signature[RELEASE_SIGNATURE_SIZE]);

// Lowercase hex of `size` bytes.
std::string hex_encode(const uint8_t* bytes, std::size_t size);

// Reads exactly 2 * size hex digits (either case) into `bytes`; white space before and
// after is allowed, anything else is not. False (bytes unspecified) otherwise.
bool hex_decode(std::string_view text, uint8_t* bytes, std::size_t size);
