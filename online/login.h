// The login dialog: asks for the user name and password, checks them with the service
// ("/Login.api", a signed GET) and sets the login globals (online/online_state.h). The
// password is never kept: only its hex MD5, which signs every later request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs the modal dialog and, when the user submits, the login request; returns when
// done or cancelled (Escape without focus keeps the previous login untouched).
void login_dialog(uint32_t* buf);

// The answer to a login, applied to the globals: "OK", "OK ADMIN" or "OK MOD" with
// status 200 log the user in (with the badge); anything else shows its text or status
// in the error dialog and logs out. Returns 1 when logged in.
int apply_login_answer(uint32_t* buf, int status, const std::vector<uint8_t>& body);
