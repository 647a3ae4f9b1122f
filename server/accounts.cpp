/*
 * Checks the name and signature that come with a request against the stored Argon2 hash of that
 * signature. authenticate first reads the recent failures for the name and the address, then looks
 * the user up and lets verify decide; a refusal is counted against both. verify remembers a keyed
 * digest of each signature that passed, so repeated requests skip the slow hash. mutex_ guards
 * that memory, while hashing_ brackets the Argon2 calls made through the class. accounts_init has
 * to succeed before an Accounts is built, because the constructor already draws random bytes and
 * hashes.
 */
#include "server/accounts.h"

#include <nettle/md5.h>
#include <sodium.h>

#include <ctime>

namespace {

std::string md5_hex(std::string_view text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        // High half first: 0xA7 becomes "a7".
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

// Accepts just the form md5_hex produces, so upper-case hex digits are refused.
bool looks_like_signature(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

std::string request_signature(std::string_view name, std::string_view password) {
    std::string text(name);
    text += '-';
    text += md5_hex(password);
    return md5_hex(text);
}

// sodium_init returns 1 when the library is already set up, so a repeated call also succeeds.
bool accounts_init() { return sodium_init() >= 0; }

bool hash_signature(const std::string& signature, std::string& hash) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, signature.data(), signature.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    // The text in out carries its own salt and cost settings, so verification needs nothing else
    // stored; on failure hash keeps its old value.
    hash = out;
    return true;
}

Accounts::Accounts(Storage& storage)
    : storage_(storage),
      by_name_(storage, THROTTLE_LOGIN_NAME, FAILED_LOGINS_PER_NAME, FAILED_LOGIN_WINDOW_SECONDS),
      by_address_(storage, THROTTLE_LOGIN_ADDRESS, FAILED_LOGINS_PER_ADDRESS, FAILED_LOGIN_WINDOW_SECONDS) {
    // The key is new for each object, so digests from one run match nothing in another.
    randombytes_buf(key_, sizeof key_);
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    hash_signature(std::string(reinterpret_cast<const char*>(random), sizeof random), dummy_hash_);
}

std::string Accounts::digest(const std::string& signature) const {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                       key_, sizeof key_);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

bool Accounts::argon2_matches(const std::string& hash, const std::string& signature) {
    hashing_.acquire();
    bool match = crypto_pwhash_str_verify(hash.c_str(), signature.data(), signature.size()) == 0;
    hashing_.release();
    return match;
}

bool Accounts::hash_new_signature(const std::string& signature, std::string& hash) {
    hashing_.acquire();
    bool made = hash_signature(signature, hash);
    hashing_.release();
    return made;
}

bool Accounts::verify(const UserRecord& user, const std::string& signature) {
    const std::string d = digest(signature);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = verified_.find(user.name);
        // Comparing the stored hash too makes an entry useless once the user's password hash
        // changes.
        if (it != verified_.end() && it->second.password_hash == user.password_hash &&
            sodium_memcmp(it->second.digest.data(), d.data(), d.size()) == 0)
            return true;
    }
    // Runs without mutex_, so a slow hash does not hold up lookups of other users.
    if (!argon2_matches(user.password_hash, signature)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // A full table is emptied whole; the users dropped just pay for one more Argon2 check.
    if (verified_.size() >= MAX_VERIFIED) verified_.clear();
    verified_[user.name] = {user.password_hash, d};
    return true;
}

int Accounts::authenticate(const std::string& name, const std::string& signature, const std::string& address,
                           UserRecord& user) {
    if (name.empty()) return AUTH_NONE;
    const int64_t now = now_seconds();
    int64_t name_failures = 0, address_failures = 0;
    if (!by_name_.count(name, now, name_failures) || !by_address_.count(address, now, address_failures))
        return AUTH_FAILED;
    // Comes before the lookup, so even a correct signature is refused while either count is over.
    if (by_name_.over(name_failures) || by_address_.over(address_failures)) return AUTH_THROTTLED;
    int found = storage_.user_find(name, user);
    if (found == STORE_FAILED) return AUTH_FAILED;
    bool ok;
    if (found == STORE_OK && looks_like_signature(signature)) {
        ok = verify(user, signature);
    } else {
        // The same work as a real check, so that timing does not tell which names exist.
        argon2_matches(dummy_hash_, signature);
        ok = false;
    }
    if (!ok) {
        by_name_.add(name, now);
        by_address_.add(address, now);
        return AUTH_BAD;
    }
    // A success forgets the name's failures; written only when there are some, so that
    // a signed request costs no write.
    if (name_failures > 0) by_name_.clear(name);
    // The address's failures stay counted after a success.
    return AUTH_OK;
}
