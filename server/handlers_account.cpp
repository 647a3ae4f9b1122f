// Signing in and the registration page.
#include <ctime>
#include <string>

#include "server/handlers.h"
#include "server/messages.h"
#include "server/register_page.h"
#include "server/text_rules.h"

// The signature was already checked when this runs; only request.auth is turned into the text the
// program expects. The refusal goes out through text(), which leaves the status as it is.
void handle_login(Service&, const Request& request, Response& response) {
    if (request.auth != AUTH_OK) {
        // Without a name the login is as wrong as with a wrong password.
        response.text(request.auth == AUTH_NONE ? msg::LOGIN_WRONG : auth_refusal(request.auth));
        return;
    }
    response.text(request.user.role == ROLE_ADMIN       ? "OK ADMIN"
                  : request.user.role == ROLE_MODERATOR ? "OK MOD"
                                                        : "OK");
}

// `problem` carries the first failure through the steps: each runs only while it is still
// REGISTER_OK, and the page at the end shows whatever it holds.
void handle_register(Service& service, const Request& request, Response& response) {
    response.content_type = "text/html; charset=windows-1251";
    if (request.method != "POST") {
        response.body = register_page(REGISTER_FORM, "");
        return;
    }
    const std::string name(request.form.value("user"));
    const std::string password(request.form.value("password"));
    int problem = register_problem(name, password, request.form.value("password2"));
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    int64_t registered = 0;
    // The count per address is checked before the hash, so a throttled address costs no Argon2id
    // run.
    if (problem == REGISTER_OK && !service.registrations.count(request.address, now, registered))
        problem = REGISTER_FAILED;
    if (problem == REGISTER_OK && service.registrations.over(registered)) problem = REGISTER_THROTTLED;
    std::string hash;
    if (problem == REGISTER_OK && !service.accounts.hash_new_signature(request_signature(name, password), hash)) problem = REGISTER_FAILED;
    if (problem == REGISTER_OK) {
        int added = service.storage.user_add(name, hash, ROLE_USER);
        // A taken name is reported from the insert itself, which also settles two registrations
        // racing for one name.
        problem = added == STORE_OK ? REGISTER_OK : added == STORE_EXISTS ? REGISTER_NAME_TAKEN : REGISTER_FAILED;
    }
    // Only completed registrations count towards the limit; a mistyped form uses none of it.
    if (problem == REGISTER_OK) service.registrations.add(request.address, now);
    if (problem == REGISTER_FAILED) response.status = 500;
    response.body = register_page(problem, name);
}
