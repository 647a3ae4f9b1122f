// Replacing the running program's file with a new release, on Linux.
//
// The new program is written beside the old one under a temporary name, made
// executable, flushed to disk and renamed over the program's name, so that the name
// never points at a half-written file. The old file stays under the backup name until
// the new program, once started, removes it (update_tidy_at). When writing or starting
// fails, the old program is back under its own name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The backup of a program file: a final ".exe" (in any case) becomes "_update.exe";
// any other path gets "_update" appended.
std::string update_backup_name(std::string_view program_path);

// The running program's file (/proc/self/exe, read into a buffer that starts at 64
// bytes and doubles until the path fits). False when there is none.
bool update_program_path(std::string& path);

// What update_replace_program did, for update_put_back.
struct UpdateReplacement {
    std::string program;  // the program's path, now the new file
    std::string backup;   // the old file
};

// Puts `size` bytes in place of the program file at `program`: the new file is written
// and flushed under a temporary name in the same folder with the old file's
// permission bits (and at least the owner's execute bit), the old file is kept under
// update_backup_name (a hard link, or a rename where links are not possible), and the
// new file is renamed over the program's name. Returns 0 on success; 1 on failure, with
// the program file as it was and no temporary file or backup left behind.
int update_replace_program(const std::string& program, const uint8_t* data, std::size_t size,
                           UpdateReplacement& done);

// Undoes a replacement: the backup renamed back over the program's name. Returns 0,
// or 1 when that rename fails (the old program is then only under the backup name).
int update_put_back(const UpdateReplacement& done);

// Starts `program` as a new process with the arguments `argv` (argv[0] included,
// nullptr-terminated), this process's environment and working directory, and only the
// standard input, output and error open. Returns 0 when it was started, 1 when not.
int update_start_program(const std::string& program, char* const* argv);

// Removes a backup file: 0 when it is gone (or was never there), 1 when it is still
// there. Deleting may fail for a while only if something holds the file, so a
// failure that may pass (busy, interrupted) is retried every 500 ms, 60 tries in all;
// any other failure gives up at once. `wait_ms` waits (nullptr: a real sleep).
int update_tidy_at(const std::string& backup, void (*wait_ms)(int ms));
