// A request as the handlers see it, already read whole and parsed, and the answer
// they give: no sockets, so that handlers can be driven directly.
#pragma once

#include <string>

#include "server/fields.h"
#include "server/query_string.h"
#include "server/storage.h"

struct Request {
    std::string method;        // "GET", "POST", "HEAD"
    Target target;             // path and query pairs
    Fields form;               // multipart parts or form fields of the body
    std::string address;       // the peer's address, for throttling
    std::string auth_user;     // X-Auth-User
    std::string auth_hash;     // X-Auth-Hash (the signature)
    // Filled by the dispatcher before the handler runs.
    int auth = 0;              // AUTH_* of accounts.h
    UserRecord user;           // the signed user when auth is AUTH_OK
};

struct Response {
    int status = 200;
    std::string body;
    const char* content_type = "text/plain; charset=windows-1251";

    // The body as the text t (status unchanged), or a failure status with its text.
    // Out of line: GCC 12 warns falsely about the inlined copy of short literals.
    void text(const char* t);
    void fail(int code, const char* t);
};
