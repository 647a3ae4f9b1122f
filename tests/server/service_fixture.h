// The fixture of the service's contract tests: a fresh tevrin-server per test on a
// free port of 127.0.0.1, its data in a temporary folder, with four accounts made by
// the account command. Requests go through the program's own HTTP client
// ("tevrin-cli fetch"); send() puts exact bytes of a test's own on the wire.
//
// The backend is a parameter: each row of SERVICE_BACKENDS gives the extra "serve"
// arguments (and whatever it must start first), so the same tests run against every
// storage the service has.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client_bytes.h"
#include "postgres_cluster.h"
#include "raw_http.h"
#include "server_process.h"

struct ServiceBackend {
    const char* name;
    // Extra arguments of "serve" and the account commands for a test whose files go
    // into `dir` (the same for every call of one test).
    std::vector<std::string> (*serve_args)(const TempFolder& dir);
};

inline void PrintTo(const ServiceBackend& b, std::ostream* os) { *os << b.name; }

inline std::vector<std::string> sqlite_args(const TempFolder&) { return {}; }

// A database of its own in the test process's private cluster.
inline std::vector<std::string> postgres_args(const TempFolder& dir) {
    static std::map<std::string, std::string> databases;
    std::string& db = databases[dir.path.string()];
    if (db.empty()) {
        PostgresCluster* cluster = shared_postgres();
        if (!cluster) return {"--db", "postgresql://127.0.0.1:1/no-cluster"};
        db = cluster->create_database("test" + std::to_string(databases.size()));
    }
    return {"--db", db};
}

inline const ServiceBackend SERVICE_BACKENDS[] = {
    {"sqlite", sqlite_args},
    {"postgres", postgres_args},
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
            CommandResult r = server_command(dir_, with_backend({"user", "add", a.name, "--role", a.role, "--data", data_}),
                                             std::string(a.password) + "\n");
            ASSERT_EQ(r.status, 0) << r.err;
        }
        ASSERT_TRUE(start()) << server_.log();
    }

    bool start() { return server_.start(data_, dir_ / "server.log", GetParam().serve_args(dir_)); }

    // An account command's arguments with the backend's.
    std::vector<std::string> with_backend(std::vector<std::string> args) const {
        std::vector<std::string> extra = GetParam().serve_args(dir_);
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    const char* password_of(const std::string& user) const {
        for (const TestAccount& a : ACCOUNTS)
            if (user == a.name) return a.password;
        return "";
    }

    // Exact bytes on a connection of their own.
    Reply send(const std::string& bytes) {
        RawAnswer a = raw_exchange(server_.port(), bytes);
        return {a.status, a.body};
    }
    // A GET through the program's client, signed by `user` with their password when given.
    Reply get(const std::string& path, const std::string& user = "") {
        return fetch(path, {}, user, password_of(user));
    }
    // A multipart POST through the program's client, signed by `user` when given.
    Reply form(const std::string& path, const std::vector<ClientPart>& parts, const std::string& user) {
        return fetch(path, parts, user, password_of(user));
    }
    Reply form_as(const std::string& path, const std::vector<ClientPart>& parts, const std::string& user,
                  const std::string& password) {
        return fetch(path, parts, user, password);
    }

    // "tevrin-cli fetch" of the path on the server, with the parts as files; the status
    // from its JSON line, the body from its --out file.
    Reply fetch(const std::string& path, const std::vector<ClientPart>& parts, const std::string& user,
                const std::string& password) {
        return fetch_at(server_.host(), path, parts, user, password);
    }
    // The same on another address (a second instance, a proxy in front).
    Reply fetch_at(const std::string& host, const std::string& path, const std::vector<ClientPart>& parts,
                   const std::string& user, const std::string& password) {
        std::vector<std::string> args = {"fetch", "http://" + host + path, "--out", dir_ / "body.bin"};
        if (!user.empty()) args.insert(args.end(), {"--user", user, "--password", password});
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const std::string file = dir_ / ("part" + std::to_string(k) + ".bin");
            write_text(file, parts[k].data);
            args.insert(args.end(), {"--part-file", parts[k].name + "=" + file});
        }
        std::filesystem::remove(dir_ / "body.bin");
        pid_t pid = spawn_program(TEVRIN_CLI_PATH, args, "", dir_ / "fetch.json", dir_ / "fetch.log");
        Reply r;
        if (pid < 0 || wait_exit(pid) < 0) return r;
        const std::string json = read_text(dir_ / "fetch.json");
        const std::size_t at = json.find("\"status\": ");
        if (at != std::string::npos) r.status = std::atoi(json.c_str() + at + 10);
        r.body = read_text(dir_ / "body.bin");
        return r;
    }

    TempFolder dir_;
    std::string data_;
    ServerProcess server_;
};
