// The self-update in the main loop: the version check started at start-up and polled
// every 16th pass, the update button's click with its confirmation, download and
// installation, and at the next start the completion that removes the old program.
//
// A build without a release key (online/update_key.h) starts no version check, so it
// never offers an update.
#pragma once

#include <cstddef>
#include <cstdint>

// Start-up: keeps the program's arguments for the restart after an update.
void update_remember_arguments(int argc, const char* const* argv);

// Start-up, after the network layer: starts the version check (when the build has a
// release key).
void update_check_start();

// Loop step: while the check is held, polls it on every 16th pass; a newer version in
// its answer shows the update button (ui.new_version). The request is then dropped.
void update_check_poll();

// Loop step, once per run: when the preferences carried the update flag, shows
// "Завершение обновления...", removes the old program and reports the outcome.
void update_completion(uint32_t* fb);

// Loop step: a press on the update button asks to update; if confirmed, downloads,
// installs and starts the new program. Returns true when it has been started (the
// program is to end at once).
bool update_offer(uint32_t* fb);

// Writes the new program in place of this one and starts it with the same arguments:
// 0 when it has been started; 1 on failure, with this program back under its own name
// and no backup left; 2 when even the way back failed (the old program is then only
// under the backup name, which must not be removed).
int update_install(const uint8_t* data, std::size_t length);

// Removes the backup of the program file: 0 when it is gone, 1 when it is still there.
int update_tidy();

// The check's state back to the start (for tests).
void update_steps_reset();
