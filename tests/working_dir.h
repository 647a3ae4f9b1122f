// Test helper: an empty temporary working directory for the length of a test, for the
// parts of the program that keep their files in the working directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

class TemporaryWorkingDir {
public:
    TemporaryWorkingDir() {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) old_dir_ = here;
        char dir[] = "/tmp/tevrin-work-XXXXXX";
        if (mkdtemp(dir)) dir_ = dir;
        ok_ = !old_dir_.empty() && !dir_.empty() && chdir(dir_.c_str()) == 0;
    }
    ~TemporaryWorkingDir() {
        if (!old_dir_.empty() && chdir(old_dir_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << old_dir_;
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    TemporaryWorkingDir(const TemporaryWorkingDir&) = delete;
    TemporaryWorkingDir& operator=(const TemporaryWorkingDir&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return dir_; }

private:
    std::string old_dir_, dir_;
    bool ok_ = false;
};
