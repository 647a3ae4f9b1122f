// "/Update.api": the newest published version, and a release's payload and signature.
//   ?Action=CheckVersion                                   "MAJOR.MINOR"
//   ?Action=Download&Architecture=ARCH&InstructionSet=SET   the update payload
//   ?Action=Signature&Architecture=ARCH&InstructionSet=SET  the signature, 128 hex digits
// Each is 404 when nothing is published for it.
#include <cstdio>

#include "server/handlers.h"
#include "server/messages.h"
#include "server/releases.h"

// CheckVersion is answered first and needs no other parameter; the other two actions share one
// release lookup and differ only in which part of it they send.
void handle_update(Service& service, const Request& request, Response& response) {
    const std::string_view action = request.target.query.value("Action");
    if (action == "CheckVersion") {
        int major = 0, minor = 0;
        const int newest = release_newest_version(service.storage, major, minor);
        // "Nothing published" and "storage failed" stay apart: the first is a 404, the second a
        // 500.
        if (newest != RELEASE_FOUND) {
            if (newest == RELEASE_FAILED) response.fail(500, msg::SERVER_ERROR);
            else response.fail(404, msg::NOT_FOUND);
            return;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
        response.body = text;
        return;
    }
    // Refused before storage is asked for a release.
    if (action != "Download" && action != "Signature") {
        response.fail(404, msg::UNKNOWN_OPERATION);
        return;
    }
    Release release;
    // The flag is true only for Download, the one action that reads release.payload below;
    // Signature uses release.signature alone.
    const int found = release_load(service.storage, request.target.query.value("Architecture"),
                                   request.target.query.value("InstructionSet"), action == "Download", release);
    if (found == RELEASE_FAILED) {
        response.fail(500, msg::SERVER_ERROR);
        return;
    }
    if (found != RELEASE_FOUND) {
        response.fail(404, msg::NOT_FOUND);
        return;
    }
    if (action == "Signature") {
        // The newline is part of the body, so 128 hex digits are sent as 129 bytes.
        response.body = release.signature + "\n";
        return;
    }
    // Copied by range, not as a C string, so zero bytes in the payload survive.
    response.body.assign(release.payload.begin(), release.payload.end());
    response.content_type = "application/octet-stream";
}
