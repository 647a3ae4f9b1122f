// The table of requests the service answers and the one place that checks signatures.
#include "server/handlers.h"
#include "server/messages.h"

const Route ROUTES[] = {
    // path            POST only  access          handler
    {"/Login.api", false, ACCESS_LOGIN, handle_login},
    {"/Search.api", false, ACCESS_ANYONE, handle_search},
    {"/Get.api", false, ACCESS_ANYONE, handle_get},
    {"/Tags.api", true, ACCESS_ANYONE, handle_tags},
    {"/Save.api", true, ACCESS_SIGNED, handle_save},
    {"/Vote.api", true, ACCESS_SIGNED, handle_vote},
    {"/Tag.api", true, ACCESS_SIGNED, handle_tag},
    {"/Delete.api", true, ACCESS_SIGNED, handle_delete},
    {"/Update.api", false, ACCESS_ANYONE, handle_update},
    {"/register", false, ACCESS_ANYONE, handle_register},
    {"/", false, ACCESS_ANYONE, handle_gallery},
    {"/save/", false, ACCESS_ANYONE, handle_gallery_save},    // /save/ID
    {"/thumb/", false, ACCESS_ANYONE, handle_gallery_thumb},  // /thumb/ID.png
    {nullptr, false, 0, nullptr},
};

namespace {

// A route's path is matched exactly; one ending in "/" (other than "/" itself) is the
// start of every path under it.
bool route_matches(std::string_view route, std::string_view path) {
    if (route.size() > 1 && route.back() == '/') return path.size() > route.size() && path.substr(0, route.size()) == route;
    return path == route;
}

}  // namespace

void dispatch(Service& service, Request& request, Response& response) {
    const Route* route = ROUTES;
    while (route->path && !route_matches(route->path, request.target.path)) ++route;
    if (!route->path) {
        response.fail(404, msg::NOT_FOUND);
        return;
    }
    if (route->post_only && request.method != "POST") {
        response.fail(405, msg::BAD_REQUEST);
        return;
    }
    request.auth = service.accounts.authenticate(request.auth_user, request.auth_hash, request.address, request.user);
    if (route->access == ACCESS_SIGNED && request.auth != AUTH_OK) {
        // Refusals are answers the program shows, so status 200; a failing database is 500.
        if (request.auth == AUTH_FAILED) response.fail(500, msg::SERVER_ERROR);
        else response.text(auth_refusal(request.auth));
        return;
    }
    route->handler(service, request, response);
}
