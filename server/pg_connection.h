// A small pool of libpq connections for the PostgreSQL backend. Every statement is a
// named prepared statement of constant SQL text with its values bound as parameters
// (bytes in binary form), prepared once per connection on first use; results come back
// in binary form. A connection that broke is reset before it is handed out again.
#pragma once

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The values of one statement, in the order of $1, $2, ...
class PgParams {
public:
    PgParams& add(int64_t v);
    PgParams& add_bytes(std::string_view v);  // bytea, sent as raw bytes
    PgParams& add_bytes(const std::vector<uint8_t>& v);
    PgParams& add_text(std::string_view v);  // text in the database's encoding (ASCII here)

    int size() const { return static_cast<int>(values_.size()); }
    std::vector<const char*> pointers() const;
    std::vector<int> lengths() const;
    const std::vector<int>& formats() const { return formats_; }

private:
    std::vector<std::string> values_;
    std::vector<int> formats_;
};

// One result; cleared when it goes out of scope.
class PgResult {
public:
    explicit PgResult(PGresult* r = nullptr) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    PgResult& operator=(PgResult&& o) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    // The command (or query) finished without error.
    bool ok() const;
    // The five-character SQLSTATE of a failure ("" when there is none).
    std::string state() const;
    std::string message() const;
    int rows() const { return r_ ? PQntuples(r_) : 0; }
    int64_t changed() const;  // rows changed by INSERT/UPDATE/DELETE
    // Columns in binary form: bigint, bytea/text.
    int64_t int_at(int row, int column) const;
    std::string bytes_at(int row, int column) const;
    std::vector<uint8_t> vector_at(int row, int column) const;

private:
    PGresult* r_;
};

class PgPool {
public:
    // A pool of up to `size` connections to `conninfo`: the first opened at once (false
    // with a reason in `error` when it cannot be), the others when operations need
    // them.
    bool open(const std::string& conninfo, int size, std::string& error);
    ~PgPool();

    struct Slot {
        PGconn* conn = nullptr;
        std::map<std::string, std::string, std::less<>> prepared;  // SQL text -> statement name
        bool busy = false;
    };

private:
    friend class PgConnection;
    Slot* take();
    void give_back(Slot* slot);

    std::string conninfo_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// A connection taken from the pool for one operation; given back when it goes out of
// scope.
class PgConnection {
public:
    PgConnection(PgPool& pool);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool usable() const { return conn_ != nullptr; }
    // Runs constant SQL (`sql` is never built from outside values) with bound `params`.
    PgResult run(const char* sql, const PgParams& params = {});
    PgResult run(const std::string& sql, const PgParams& params = {}) { return run(sql.c_str(), params); }
    // Constant SQL without parameters, several statements allowed (schema scripts,
    // BEGIN/COMMIT).
    PgResult script(const char* sql);

private:
    PgPool& pool_;
    PgPool::Slot* slot_;
    PGconn* conn_;
};
