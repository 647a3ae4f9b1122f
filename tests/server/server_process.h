// Test helpers around a real tevrin-server: starting "serve" on a free port of
// 127.0.0.1 with its data in a given folder (and any extra arguments of a backend),
// stopping it with a signal, and running its account commands.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"

extern char** environ;

// Runs `program` with `args`, standard input from `input_file` (or /dev/null), standard
// output to `output_file` and standard error appended to `log_file` (either dropped when
// empty). Returns the child's pid or -1.
inline pid_t spawn_program(const char* program, const std::vector<std::string>& args, const std::string& input_file,
                           const std::string& output_file, const std::string& log_file) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input_file.empty() ? "/dev/null" : input_file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.empty() ? "/dev/null" : output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log_file.empty() ? "/dev/null" : log_file.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// tevrin-server with `args`, as spawn_program without standard output.
inline pid_t spawn_server(const std::vector<std::string>& args, const std::string& input_file,
                          const std::string& log_file) {
    return spawn_program(TEVRIN_SERVER_PATH, args, input_file, "", log_file);
}

// The exit status of a finished child, -1 when it did not exit normally.
inline int wait_exit(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct CommandResult {
    int status;
    std::string err;
};

// Runs an account command ("user add NAME ...") to its end, `input` on standard input.
inline CommandResult server_command(const TempFolder& dir, const std::vector<std::string>& args,
                                    const std::string& input = "") {
    const std::string in = dir / "command-input.txt", err = dir / "command-err.txt";
    write_text(in, input);
    std::filesystem::remove(err);
    pid_t pid = spawn_server(args, in, err);
    CommandResult r{pid > 0 ? wait_exit(pid) : -1, read_text(err)};
    std::filesystem::remove(in);
    return r;
}

class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() {
        if (pid_ > 0) stop(SIGKILL);
    }

    // Starts "serve --listen 127.0.0.1:0 --data DATA EXTRA..." and waits (up to 20 s)
    // for the line that names its address. False when it exits or never says so.
    bool start(const std::string& data, const std::string& log_file, const std::vector<std::string>& extra = {}) {
        log_file_ = log_file;
        std::vector<std::string> args = {"serve", "--listen", "127.0.0.1:0", "--data", data};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::size_t log_start = read_text(log_file_).size();
        pid_ = spawn_server(args, "", log_file_);
        if (pid_ < 0) return false;
        const std::string marker = "serving http://127.0.0.1:";
        for (int waited = 0; waited < 2000; ++waited) {
            std::string log = read_text(log_file_).substr(log_start);
            std::size_t at = log.find(marker);
            if (at != std::string::npos && log.find('/', at + marker.size()) != std::string::npos) {
                port_ = std::atoi(log.c_str() + at + marker.size());
                return port_ > 0;
            }
            int raw;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends the signal and waits for the exit; returns the exit status (-1: killed).
    int stop(int signal_number = SIGTERM) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal_number);
        int status = wait_exit(pid_);
        pid_ = -1;
        return status;
    }

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return read_text(log_file_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_file_;
};
