// The service: its storage, its accounts and the table of requests it answers.
// dispatch() is everything between a parsed request and its answer.
#pragma once

#include <string>

#include "server/accounts.h"
#include "server/answer_cache.h"
#include "server/request.h"
#include "server/storage.h"

struct Service {
    explicit Service(Storage& s)
        : storage(s), accounts(s), registrations(s, THROTTLE_REGISTRATION, REGISTRATIONS_PER_ADDRESS, 3600) {}

    Storage& storage;
    Accounts accounts;
    Throttle registrations;  // new accounts per address and hour
    // The address of a proxy in front (nginx): its X-Real-IP header names the client,
    // and limits per address are left to it. Empty: every peer is a client.
    std::string trusted_proxy;
    // Connections at once from one client address (0: no limit); behind a trusted
    // proxy every connection comes from it, so there is none.
    unsigned connections_per_address = 32;
    AnswerCache answers;  // finished answers, checked against the database's change counter

    static constexpr int REGISTRATIONS_PER_ADDRESS = 20;
};

// How a request must be signed.
constexpr int ACCESS_ANYONE = 0;  // a signature is checked when present, else anonymous
constexpr int ACCESS_SIGNED = 1;  // refused without a valid signature
constexpr int ACCESS_LOGIN = 2;   // the handler answers a bad signature itself

using Handler = void (*)(Service&, const Request&, Response&);

struct Route {
    const char* path;  // exact bytes of the path; ending in "/": every path under it
    bool post_only;    // GET (and HEAD) are refused with 405
    int access;
    Handler handler;
};

// The routes, ending with a row of nullptr path.
extern const Route ROUTES[];

// Answers a request: finds its route (404 for unknown paths), checks the signature
// against the route's access, runs the handler.
void dispatch(Service& service, Request& request, Response& response);
