// The fixture of the service's contract tests: a fresh tevrin-server per test on a
// free port of 127.0.0.1, its data in a temporary folder, with four accounts made by
// the account command, and a client that speaks the program's own request bytes.
//
// The backend is a parameter: each row of SERVICE_BACKENDS gives the extra "serve"
// arguments (and whatever it must start first), so the same tests run against every
// storage the service has.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_bytes.h"
#include "raw_http.h"
#include "server_process.h"

struct ServiceBackend {
    const char* name;
    // Extra arguments of "serve" for a test whose files go into `dir`.
    std::vector<std::string> (*serve_args)(const TempFolder& dir);
};

inline void PrintTo(const ServiceBackend& b, std::ostream* os) { *os << b.name; }

inline std::vector<std::string> sqlite_args(const TempFolder&) { return {}; }

inline const ServiceBackend SERVICE_BACKENDS[] = {
    {"sqlite", sqlite_args},
};

inline std::string backend_name(const testing::TestParamInfo<ServiceBackend>& info) { return info.param.name; }

struct Reply {
    int status = 0;
    std::string body;
};

// Accounts every test has: name, password, role.
struct TestAccount {
    const char* name;
    const char* password;
    const char* role;
};
inline const TestAccount ACCOUNTS[] = {
    {"root", "root-secret", "admin"},
    {"mod", "mod-secret", "moderator"},
    {"alice", "alice-secret", "user"},
    {"bob", "bob-secret", "user"},
};

class ServiceTest : public testing::TestWithParam<ServiceBackend> {
protected:
    void SetUp() override {
        data_ = dir_ / "data";
        for (const TestAccount& a : ACCOUNTS) {
            CommandResult r = server_command(dir_, {"user", "add", a.name, "--role", a.role, "--data", data_},
                                             std::string(a.password) + "\n");
            ASSERT_EQ(r.status, 0) << r.err;
        }
        ASSERT_TRUE(start()) << server_.log();
    }

    bool start() { return server_.start(data_, dir_ / "server.log", GetParam().serve_args(dir_)); }

    const char* password_of(const std::string& user) const {
        for (const TestAccount& a : ACCOUNTS)
            if (user == a.name) return a.password;
        return "";
    }

    Reply send(const std::string& bytes) {
        RawAnswer a = raw_exchange(server_.port(), bytes);
        return {a.status, a.body};
    }
    // A GET as the program sends it, signed by `user` with their password when given.
    Reply get(const std::string& path, const std::string& user = "") {
        return send(client_get("localhost:8080", path, user, password_of(user)));
    }
    // A signed multipart POST as the program sends it.
    Reply form(const std::string& path, const std::vector<ClientPart>& parts, const std::string& user) {
        return send(client_form("localhost:8080", path, parts, user, password_of(user)));
    }
    Reply form_as(const std::string& path, const std::vector<ClientPart>& parts, const std::string& user,
                  const std::string& password) {
        return send(client_form("localhost:8080", path, parts, user, password));
    }

    TempFolder dir_;
    std::string data_;
    ServerProcess server_;
};
