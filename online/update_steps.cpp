// The self-update's steps in the main loop (see online/update_steps.h).
#include "online/update_steps.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/prefs.h"
#include "app/service_host.h"
#include "app/settings.h"
#include "app/ui_state.h"
#include "gfx/cp1251.h"
#include "net/http.h"
#include "online/update_download.h"
#include "online/update_files.h"
#include "online/update_key.h"
#include "online/update_version.h"
#include "sim/world.h"

namespace {

constexpr int POLL_EVERY = 16;  // passes between two polls of the version check
constexpr int URL_SIZE = 512;

// Shared by the steps below: update_check_poll stores the offered version, update_offer shows and
// downloads it, and update_install passes on the arguments.
struct UpdateState {
    HttpRequest* check = nullptr;  // the version check while it is held
    int poll_tick = 0;             // 0..15; the check is polled when 0
    int http_ret = 0;              // the check's HTTP status
    int major = 0, minor = 0;      // the version the service offers
    bool completion_done = false;  // the completion step has run this session
    std::vector<std::string> arguments;  // the program's arguments, argv[0] first
};

UpdateState state;

bool in_update_button(int window_x, int window_y) {
    const int w = ui.new_version_label_width;
    const int x = window_x, y = window_y, s = screen_scale;
    // The area is anchored at its right edge and grows leftwards with the label, borders included.
    // A label width of 80 at scale 2 gives x from 1026 to 1196 and y from 724 to 750.
    return x >= (593 - w) * s && x <= 598 * s && y >= 362 * s && y <= 375 * s;
}

}  // namespace

void update_remember_arguments(int argc, const char* const* argv) {
    state.arguments.clear();
    for (int i = 0; i < argc; ++i) state.arguments.push_back(argv[i] ? argv[i] : "");
}

void update_check_start() {
    uint8_t key[RELEASE_PUBLIC_KEY_SIZE];
    // A check already held is left alone; starting another would overwrite the only pointer to it.
    if (!release_public_key(key) || state.check) return;
    char url[URL_SIZE];
    if (!service_url(url, sizeof url, UPDATE_CHECK_PATH)) return;
    state.check = http_start(nullptr, url, nullptr, 0, 0);
    // Makes the next call of update_check_poll poll at once.
    state.poll_tick = 0;
}

void update_check_poll() {
    if (!state.check) return;
    // Counting from the start of the check, passes 1, 17, 33 and so on poll; the others only
    // advance the tick.
    const bool poll_now = state.poll_tick == 0;
    state.poll_tick = (state.poll_tick + 1) % POLL_EVERY;
    if (!poll_now || !http_poll(state.check)) return;
    const std::vector<uint8_t> body = http_finish(state.check, &state.http_ret, nullptr);
    state.check = nullptr;  // dropped: the check is not repeated
    int major = 0, minor = 0;
    // A failed, empty or unreadable answer is dropped without a message, and the program simply
    // offers nothing.
    if (state.http_ret != 200 || body.empty()) return;
    if (!parse_version_answer(body.data(), body.size(), &major, &minor)) return;
    if (!version_is_newer(major, minor, VERSION_MAJOR, VERSION_MINOR)) return;
    // The numbers are stored before new_version is set, since update_offer relies on them once
    // that flag is up.
    state.major = major;
    state.minor = minor;
    ui.new_version = 1;
}

void update_completion(uint32_t* fb) {
    if (state.completion_done) return;
    // Set before the flag is looked at, so later calls return at once even when there was nothing
    // to complete.
    state.completion_done = true;
    if (!update_flag) return;
    update_flag = 0;  // the next write of the preferences stores 0 anyway
    notice_box(fb, "Завершение обновления..."_cp1251);
    // True when the running version is above the recorded one, for example 1.3 running with 1.2
    // recorded.
    const bool older = version_is_newer(VERSION_MAJOR, VERSION_MINOR, recorded_major, recorded_minor);
    // The backup is removed whatever the comparison gave. This can block for 29.5 seconds: 60
    // tries with 59 waits of 500 ms between them.
    const int tidied = update_tidy();
    if (older && tidied == 0)
        info_dialog(fb, "Обновлено"_cp1251, "Tevrin обновлена!"_cp1251);
    else
        error_dialog(fb, 0, "Ошибка обновления - Попробуйте другую версию."_cp1251);
}

bool update_offer(uint32_t* fb) {
    // Only the pass in which a button goes down counts, so holding it does not ask again.
    const bool pressed = ui.buttons_now != 0 && ui.buttons_before == 0;
    if (!pressed || !ui.new_version || !in_update_button(ui.window_x, ui.window_y)) return false;
    char question[96];
    std::snprintf(question, sizeof question, "Эта версия: %d.%d, Новая версия: %d.%d."_cp1251, VERSION_MAJOR,
                  VERSION_MINOR, state.major, state.minor);
    if (!confirm_dialog(fb, "Вы точно хотите обновить Tevrin?"_cp1251, question, "Обновить"_cp1251)) return false;
    uint8_t key[RELEASE_PUBLIC_KEY_SIZE];
    std::vector<uint8_t> program;
    // update_download has already shown its own error, so a failure returns quietly with nothing
    // written to disk.
    if (!release_public_key(key) || !update_download(fb, state.major, state.minor, key, program)) return false;
    // Must come before update_install, which starts the new process: that one may read the
    // preferences straight away. The failure path below writes 0 back.
    write_prefs(1);
    const int installed = update_install(program.data(), program.size());
    if (installed == 0) return true;
    if (installed == 1) update_tidy();  // with result 2 the backup is the only program left
    write_prefs(0);
    error_dialog(fb, 0, "Провал обновления - попробуйте версию поновее."_cp1251);
    return false;
}

int update_install(const uint8_t* data, std::size_t length) {
    std::string path;
    // Read before the replacement, because /proc/self/exe follows the running file and not
    // whatever later takes its name.
    if (!update_program_path(path)) return 1;
    UpdateReplacement done;
    if (update_replace_program(path, data, length, done) != 0) return 1;
    std::vector<std::string> arguments = state.arguments;
    if (arguments.empty()) arguments.push_back(path);
    std::vector<char*> argv;
    // The pointers lead into the local copies, so that vector must not change until the new
    // process has been started.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (update_start_program(path, argv.data()) == 0) return 0;
    // 1 means the old program is back under its own name, 2 that it could not be renamed back.
    return update_put_back(done) == 0 ? 1 : 2;
}

int update_tidy() {
    std::string path;
    if (!update_program_path(path)) return 1;
    // The name comes from the same function the replacement used, so the new program finds the
    // backup without being told where it is.
    return update_tidy_at(update_backup_name(path), nullptr);
}

void update_steps_reset() {
    // Closed first, because the assignment below drops the pointer. The reset also forgets the
    // arguments; until they are remembered again, update_install passes only the program's path.
    if (state.check) http_close(state.check);
    state = UpdateState{};
}
