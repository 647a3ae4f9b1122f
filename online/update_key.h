// The public key of releases that this build trusts: the build setting
// TEVRIN_RELEASE_PUBLIC_KEY (64 hex digits), empty when the build has none. A build
// without a key makes no version check and offers no update.
//
// The key text is defined in one translation unit only, online/update_key.cpp, so a
// test program can link its own copy of that object, made with a key of the test's
// (tevrin_release_key_object in online/CMakeLists.txt).
#pragma once

#include <cstdint>

#include "online/update_signature.h"

extern const char RELEASE_PUBLIC_KEY_HEX[];

// The key as bytes; false when the build has none.
bool release_public_key(uint8_t key[RELEASE_PUBLIC_KEY_SIZE]);
