// A private PostgreSQL cluster for tests: made with initdb in a temporary folder, run on
// a free port of 127.0.0.1 (as the "postgres" user through runuser when the tests run as
// root, since PostgreSQL refuses to run as root), stopped and removed by the destructor.
// Each test gets a database of its own in it.
#pragma once

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"
#include "tests/loopback.h"

inline std::string postgres_bin(const char* tool) {
    // Debian keeps the server programs under /usr/lib/postgresql/VERSION/bin.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        std::string path = (entry.path() / "bin" / tool).string();
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return tool;
}

class PostgresCluster {
public:
    PostgresCluster() = default;
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() { stop(); }

    // initdb and start; `durable` keeps fsync on (the crash tests), else it is off for speed.
    bool start(bool durable = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tevrin-pg-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        folder_ = pattern;
        if (geteuid() == 0) {
            passwd* pg = getpwnam("postgres");
            if (!pg || chown(folder_.c_str(), pg->pw_uid, pg->pw_gid) != 0) return false;
        }
        const std::string data = folder_ + "/data", log = folder_ + "/log.txt";
        if (run_as_owner({postgres_bin("initdb"), "-D", data, "-A", "trust", "-U", "tevrin", "--no-sync",
                          "--locale=C", "-E", "UTF8"}, log) != 0)
            return false;
        port_ = free_loopback_port();
        std::vector<std::string> server = {postgres_bin("postgres"), "-D", data, "-k", folder_, "-p",
                                           std::to_string(port_), "-c", "listen_addresses=127.0.0.1",
                                           "-c", "max_connections=200", "-c", "shared_buffers=32MB"};
        if (!durable) server.insert(server.end(), {"-c", "fsync=off", "-c", "synchronous_commit=off"});
        pid_ = spawn_as_owner(server, log);
        if (pid_ < 0) return false;
        for (int waited = 0; waited < 1000; ++waited) {
            if (PQping(conninfo("postgres").c_str()) == PQPING_OK) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            // Immediate shutdown (the cluster is thrown away), sent to the server itself:
            // runuser does not pass signals on. Its pid is the first line of postmaster.pid.
            const int server = std::atoi(read_text(folder_ + "/data/postmaster.pid").c_str());
            kill(server > 0 ? server : pid_, SIGQUIT);
            wait_exit(pid_);
            pid_ = -1;
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
            folder_.clear();
        }
    }

    std::string conninfo(const std::string& database) const {
        return "postgresql://tevrin@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // A new empty database; its connection string, or "" on failure.
    std::string create_database(const std::string& name) {
        PGconn* c = PQconnectdb(conninfo("postgres").c_str());
        // The name is made by the tests (letters and digits), never outside input.
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        return made ? conninfo(name) : "";
    }

    int port() const { return port_; }
    std::string folder() const { return folder_; }

private:
    std::vector<std::string> as_owner(const std::vector<std::string>& command) const {
        if (geteuid() != 0) return command;
        std::vector<std::string> wrapped = {"-u", "postgres", "--"};
        wrapped.insert(wrapped.end(), command.begin(), command.end());
        return wrapped;
    }
    pid_t spawn_as_owner(const std::vector<std::string>& command, const std::string& log) const {
        std::vector<std::string> args = as_owner(command);
        const std::string program = geteuid() == 0 ? "/usr/sbin/runuser" : args[0];
        if (geteuid() != 0) args.erase(args.begin());
        return spawn_program(program.c_str(), args, "", "", log);
    }
    int run_as_owner(const std::vector<std::string>& command, const std::string& log) const {
        pid_t pid = spawn_as_owner(command, log);
        return pid < 0 ? -1 : wait_exit(pid);
    }

    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// The one number a query of a test's own gives, read past the service; -1 on failure.
inline int64_t postgres_number(const std::string& conninfo, const char* sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql);
    const bool got = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQnfields(r) == 1;
    const int64_t value = got ? std::atoll(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    PQfinish(c);
    return value;
}

// The one cluster of this test process, started on first use.
inline PostgresCluster* shared_postgres() {
    static PostgresCluster cluster;
    static bool started = cluster.start();
    return started ? &cluster : nullptr;
}
