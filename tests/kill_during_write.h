// Test helper: a kill in the middle of a file write, made reproducible. The work runs
// in a child process whose writes go through a write call that writes one byte, tells
// the parent and then waits; the parent kills the child right there.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

#include "store/safe_file.h"

namespace kill_during_write_detail {

inline int stop_pipe = -1;

inline ssize_t stopping_write(int fd, const void* data, std::size_t size) {
    const ssize_t n = ::write(fd, data, size > 0 ? 1 : 0);
    const char ready = 1;
    if (::write(stop_pipe, &ready, 1) != 1) _exit(3);
    for (;;) pause();
    return n;
}

}  // namespace kill_during_write_detail

// Runs `work` in a child and kills it inside its first file write. True when the child
// got that far and was killed there.
template <typename Work>
bool kill_during_write(Work work) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(fds[0]);
        kill_during_write_detail::stop_pipe = fds[1];
        file_write_call = kill_during_write_detail::stopping_write;
        work();
        _exit(0);  // the work ended without writing
    }
    close(fds[1]);
    char ready = 0;
    const bool stopped = read(fds[0], &ready, 1) == 1;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return stopped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
