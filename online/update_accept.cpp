// Accepting a downloaded release (see online/update_accept.h).
#include "online/update_accept.h"

#include "online/update_payload.h"

// Turns a downloaded payload into a program only when it unpacks and its signature verifies.
// Unpacking comes first because the signature covers the unpacked bytes.
int update_accept(const uint8_t* payload, std::size_t size, std::string_view signature_text, const ReleaseId& id,
                  const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE], std::vector<uint8_t>& program,
                  std::string& diagnostic) {
    diagnostic.clear();
    int bz_error = 0;
    const int unpacked = update_unpack(payload, size, program, &bz_error);
    if (unpacked != UPDATE_PAYLOAD_OK) {
        diagnostic = update_payload_diagnostic(unpacked, payload, size, bz_error);
        return UPDATE_BAD_PAYLOAD;
    }
    uint8_t signature[RELEASE_SIGNATURE_SIZE];
    // The order matters: release_verify may read `signature` only after hex_decode has filled it.
    if (!hex_decode(signature_text, signature, sizeof signature) ||
        !release_verify(public_key, id, program.data(), program.size(), signature)) {
        // The caller owns this buffer, so rejected bytes are removed before returning.
        program.clear();
        program.shrink_to_fit();
        diagnostic = "Bad signature!\n";
        return UPDATE_BAD_SIGNATURE;
    }
    return UPDATE_ACCEPTED;
}
