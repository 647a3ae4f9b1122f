// The update download (see online/update_download.h).
#include "online/update_download.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/dialogs.h"
#include "app/service_host.h"
#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/video.h"
#include "net/http.h"
#include "online/update_accept.h"
#include "online/update_version.h"
#include "sim/world.h"

namespace {

// Downloads the update and its signature side by side behind a progress box and returns true only
// when update_accept takes the result. update_download starts both requests, polls them while it
// redraws the box, and collects both answers before judging either. A failed signature request
// isn't reported on its own: it reaches the acceptance check as an empty text.
constexpr int X0 = 186, Y0 = 172;
constexpr int WAIT_MS = 10;  // longest wait for the network between two passes
constexpr int URL_SIZE = 512;

// Text centred on x.
void draw_centred(uint32_t* fb, int x, int y, const char* text, int r, int g, int b) {
    draw_text(fb, x - text_width(text) / 2, y, text, r, g, b, 255);
}

// Starts a GET of a service path; a request that ends at once with 601 when the URL
// does not fit.
HttpRequest* start_get(const char* path) {
    char url[URL_SIZE];
    // Even here the caller gets a request it can poll and finish like any other, so the failure
    // arrives as an ordinary status.
    if (!service_url(url, sizeof url, path)) return http_start(nullptr, "", nullptr, 0, 0);
    return http_start(nullptr, url, nullptr, 0, 0);
}

}  // namespace

void draw_update_progress(uint32_t* fb, int total, int received) {
    clear_rect(fb, X0 - 2, Y0 - 2, 244, 64);
    draw_rect(fb, X0, Y0, 240, 60, 192, 192, 192, 255);
    draw_text(fb, X0 + 8, Y0 + 8, "Ждите"_cp1251, 255, 216, 32, 255);
    draw_text(fb, X0 + 8, Y0 + 26, "Загружаю обновление..."_cp1251, 255, 255, 255, 255);
    // No size is known yet; this branch also keeps a zero total away from the divisions below.
    if (total <= 0) {
        draw_centred(fb, X0 + 120, Y0 + 48, "Ожидаем..."_cp1251, 255, 216, 32);
    } else {
        // Clamped to 0..total so the bar can't leave its frame, and 64 bits wide because `got *
        // 236` would overflow an int from about 9.1 million bytes. Half of a download gives a bar
        // of 119 pixels and "50%".
        const int64_t got = received < 0 ? 0 : received > total ? total : received;
        fill_rect(fb, X0 + 1, Y0 + 45, static_cast<int>(got * 236 / total) + 1, 14, 255, 216, 32, 255);
        const int percent = static_cast<int>(got * 100 / total);
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", percent);
        // From 50 percent on the bar lies behind the middle of the text, where light digits would
        // be hard to read on yellow.
        const int grey = percent < 50 ? 192 : 0;
        draw_centred(fb, X0 + 120, Y0 + 48, text, grey, grey, grey);
    }
    draw_rect(fb, X0, Y0 + 44, 240, 16, 192, 192, 192, 255);
}

bool update_download(uint32_t* fb, int major, int minor, const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE],
                     std::vector<uint8_t>& program) {
    program.clear();
    HttpRequest* download = start_get(UPDATE_DOWNLOAD_PATH);
    HttpRequest* signature = start_get(UPDATE_SIGNATURE_PATH);
    bool download_done = false, signature_done = false;
    while (!download_done || !signature_done) {
        event_pump();  // a quit request waits until the download is over
        if (!download_done) download_done = http_poll(download);
        if (!signature_done) signature_done = http_poll(signature);
        int total = 0, received = 0;
        // The download is still asked for its progress after it is done, while the signature is
        // pending, so it must not be finished inside the loop.
        http_progress(download, &total, &received);
        draw_update_progress(fb, total, received);
        present(0, 0, SCREEN_W, SCREEN_H, fb, SCREEN_W);
        // Sleeps until the network has something or the time is up, which keeps the loop from
        // spinning while the box still gets redrawn.
        if (!download_done) http_wait(download, WAIT_MS);
    }
    int status = 0, signature_status = 0;
    // Both are finished before the checks, since the early returns below would otherwise leave one
    // of them unfinished.
    const std::vector<uint8_t> payload = http_finish(download, &status, nullptr);
    const std::vector<uint8_t> signature_text = http_finish(signature, &signature_status, nullptr);

    if (status != 200) {
        error_dialog(fb, status, http_status_text(status));
        return false;
    }
    if (payload.empty()) {
        error_dialog(fb, 0, "Сервер не ответил :("_cp1251);
        return false;
    }
    // Only a program signed for exactly this release runs.
    std::string_view sig_text;
    // Only a 200 body counts as a signature, so the text of an error page is never decoded as one.
    // The view points into `signature_text`, which must outlive it, and carries a length because
    // the bytes have no terminator.
    if (signature_status == 200)
        sig_text = std::string_view(reinterpret_cast<const char*>(signature_text.data()), signature_text.size());
    const ReleaseId id{major, minor, UPDATE_ARCHITECTURE, UPDATE_INSTRUCTION_SET};
    std::string diagnostic;
    if (update_accept(payload.data(), payload.size(), sig_text, id, public_key, program, diagnostic) != UPDATE_ACCEPTED) {
        // The exact reason goes to standard output, while the dialog shows just a general failure.
        std::fputs(diagnostic.c_str(), stdout);
        std::fflush(stdout);
        error_dialog(fb, 0, "Провал загрузки обновлений"_cp1251);
        return false;
    }
    return true;
}
