// Accepting a downloaded release: the payload must unpack and the signature the
// service sent with it must be the release key's signature of exactly that program,
// version and architecture. Only then are the program's bytes handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/update_signature.h"

constexpr int UPDATE_ACCEPTED = 0;
constexpr int UPDATE_BAD_PAYLOAD = 1;    // the payload checks failed
constexpr int UPDATE_BAD_SIGNATURE = 2;  // no signature, or not one for this program

// Checks `payload` and `signature_text` (the hex answer of the signature request; empty
// when there was none) for release `id`. On UPDATE_ACCEPTED `program` holds the program;
// otherwise it is empty and `diagnostic` holds the line to print (newline included).
int update_accept(const uint8_t* payload, std::size_t size, std::string_view signature_text, const ReleaseId& id,
                  const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], std::vector<uint8_t>& program,
                  std::string& diagnostic);
