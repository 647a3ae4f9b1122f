// The password hash kept by the Secret Service through libsecret's simple password
// calls, under one schema of this program with the user name as its only attribute.
#include <libsecret/secret.h>

#include <cstring>

#include "store/credentials.h"

namespace {

const SecretSchema* login_schema() {
    // With no flags set, the schema name is part of each match, so renaming it would lose sight of
    // hashes already stored.
    static const SecretSchema schema = {
        "org.tevrin.Login",
        SECRET_SCHEMA_NONE,
        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

}  // namespace

bool credential_store(const char* user, const char* hash) {
    GError* error = nullptr;
    // The user attribute identifies the item, so a second store for the same user replaces the
    // first.
    const gboolean ok = secret_password_store_sync(login_schema(), SECRET_COLLECTION_DEFAULT, "Tevrin login",
                                                   hash, nullptr, &error, "user", user, nullptr);
    if (error) g_error_free(error);
    return ok;
}

bool credential_fetch(const char* user, char* buffer, int size) {
    buffer[0] = 0;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(login_schema(), nullptr, &error, "user", user, nullptr);
    if (error) g_error_free(error);
    // Null means either nothing kept or a failed call; only the latter sets error.
    if (!secret) return false;
    std::strncpy(buffer, secret, static_cast<std::size_t>(size - 1));
    // strncpy adds no terminator when it cuts, so this does; size must be at least 1.
    buffer[size - 1] = 0;
    secret_password_free(secret);
    return true;
}

void credential_forget_all() {
    GError* error = nullptr;
    // With no attribute pairs before the null, the schema alone selects the items, whatever their
    // user.
    secret_password_clear_sync(login_schema(), nullptr, &error, nullptr);
    if (error) g_error_free(error);
}
