// A real tevrin-server for the online screens' tests: started on a free port of
// 127.0.0.1 with its database in a temporary folder, users made with its admin command,
// stopped (SIGTERM, then waited for) when the fixture ends. The program's service host
// points at it and the network layer is started without a proxy.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/settings.h"
#include "net/http.h"
#include "tests/loopback.h"

class TestService {
public:
    // Starts the server; ok() tells whether it answers.
    TestService() {
        char dir[] = "/tmp/tevrin-service-XXXXXX";
        if (!mkdtemp(dir)) return;
        data_ = dir;
        port_ = free_loopback_port();
        if (port_ <= 0) return;
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string log = data_ + "/server.log";
            FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            execl(TEVRIN_SERVER_PATH, "tevrin-server", "serve", "--listen", listen.c_str(), "--data",
                  data_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && pid_ > 0; ++i) {
            if (loopback_accepts(port_)) {
                ok_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TestService() {
        stop();
        std::error_code ignored;
        if (!data_.empty()) std::filesystem::remove_all(data_, ignored);
    }
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool ok() const { return ok_; }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& data() const { return data_; }

    // Adds an account with its admin command; role "user", "moderator" or "admin".
    bool add_user(const std::string& name, const std::string& password,
                  const std::string& role = "user") const {
        const std::string command = std::string("printf '%s' '") + password +
                                    "' | '" TEVRIN_SERVER_PATH "' user add '" + name + "' --role " + role +
                                    " --data '" + data_ + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    std::string data_;
    int port_ = -1;
    pid_t pid_ = -1;
    bool ok_ = false;
};
