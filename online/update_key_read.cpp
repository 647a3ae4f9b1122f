// Reading the built-in release key (see online/update_key.h).
#include "online/update_key.h"

bool release_public_key(uint8_t key[RELEASE_PUBLIC_KEY_SIZE]) {
    return hex_decode(RELEASE_PUBLIC_KEY_HEX, key, RELEASE_PUBLIC_KEY_SIZE);
}
