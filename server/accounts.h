// Accounts as the service keeps them. The program signs each request with
// hex MD5(name + "-" + hex MD5(password)); the service stores no password and no MD5,
// only an Argon2id hash (libsodium crypto_pwhash_str) of that signature. Verified
// signatures are remembered in memory as a keyed digest, so that a signed search does
// not cost an Argon2id run each time. Failed sign-ins are throttled per name and per
// address, counted in the storage so that several instances count together; an unknown
// name costs the same time as a wrong signature.
#pragma once

#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage.h"
#include "server/throttle.h"

constexpr int AUTH_NONE = 0;       // the request carries no user
constexpr int AUTH_OK = 1;         // signed by that user
constexpr int AUTH_BAD = 2;        // unknown user or wrong signature
constexpr int AUTH_THROTTLED = 3;  // too many failures lately for this name or address
constexpr int AUTH_FAILED = 4;     // the storage failed

constexpr int FAILED_LOGINS_PER_NAME = 5;
constexpr int FAILED_LOGINS_PER_ADDRESS = 30;
constexpr int64_t FAILED_LOGIN_WINDOW_SECONDS = 60;

// hex MD5(name + "-" + hex MD5(password)), as the program computes it.
std::string request_signature(std::string_view name, std::string_view password);

// Initialises libsodium. False when it cannot run.
bool accounts_init();

// The stored form of a signature. False when hashing fails (out of memory).
bool hash_signature(const std::string& signature, std::string& hash);

class Accounts {
public:
    explicit Accounts(Storage& storage);

    // Checks the X-Auth-User / X-Auth-Hash pair of a request from `address`. On AUTH_OK
    // `user` is filled.
    int authenticate(const std::string& name, const std::string& signature, const std::string& address,
                     UserRecord& user);

    // hash_signature, queued with the checks (for the registration page).
    bool hash_new_signature(const std::string& signature, std::string& hash);

private:
    bool verify(const UserRecord& user, const std::string& signature);
    bool argon2_matches(const std::string& hash, const std::string& signature);
    std::string digest(const std::string& signature) const;

    struct Verified {
        std::string password_hash;  // the hash the signature was checked against
        std::string digest;         // keyed digest of the signature
    };
    static constexpr std::size_t MAX_VERIFIED = 10000;
    // Argon2id runs at once: each takes 64 MiB, so a burst of sign-ins must queue.
    static constexpr int MAX_HASHING = 4;

    Storage& storage_;
    Throttle by_name_;
    Throttle by_address_;
    std::counting_semaphore<MAX_HASHING> hashing_{MAX_HASHING};
    std::string dummy_hash_;  // verified against for unknown names
    unsigned char key_[32];
    std::mutex mutex_;
    std::unordered_map<std::string, Verified> verified_;
};
