/*
 * Runs SQL over a fixed set of pooled libpq connections. A PgConnection takes a slot for its
 * lifetime, waiting while all are busy; its run method prepares a statement on that slot once,
 * binds the PgParams and wraps the answer in a PgResult. The pool's mutex guards only the choice
 * and return of slots: a slot's connection and its statement map belong to whoever holds it.
 * PgPool::open must succeed before a connection is taken, and the pool must outlive its
 * connections.
 */
#include "server/pg_connection.h"

#include <endian.h>

#include <cstdio>
#include <cstring>

PgParams& PgParams::add(int64_t v) {
    // Sent as decimal text (format 0), so the server converts it to the parameter's type and no
    // byte order or width has to match.
    values_.push_back(std::to_string(v));
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::add_bytes(std::string_view v) {
    values_.emplace_back(v);
    formats_.push_back(1);
    return *this;
}

PgParams& PgParams::add_bytes(const std::vector<uint8_t>& v) {
    return add_bytes(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
}

PgParams& PgParams::add_text(std::string_view v) {
    values_.emplace_back(v);
    formats_.push_back(0);
    return *this;
}

// The pointers lead into values_, so they hold only while this object lives and nothing is added.
// An empty value still has a non-null pointer and is sent as empty, not as SQL NULL.
std::vector<const char*> PgParams::pointers() const {
    std::vector<const char*> p;
    for (const std::string& v : values_) p.push_back(v.data());
    return p;
}

std::vector<int> PgParams::lengths() const {
    std::vector<int> l;
    for (const std::string& v : values_) l.push_back(static_cast<int>(v.size()));
    return l;
}

PgResult& PgResult::operator=(PgResult&& o) noexcept {
    if (this != &o) {
        PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

bool PgResult::ok() const {
    if (!r_) return false;
    ExecStatusType s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// Also "" when there is no result at all, so an empty state does not prove success; ok() does.
std::string PgResult::state() const {
    const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

std::string PgResult::message() const {
    if (!r_) return "no connection to the database";
    std::string m = PQresultErrorMessage(r_);
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

int64_t PgResult::changed() const {
    const char* n = r_ ? PQcmdTuples(r_) : nullptr;
    // PQcmdTuples gives an empty string for commands that count no rows, such as BEGIN; that reads
    // as 0.
    return n && *n ? std::atoll(n) : 0;
}

// The column's byte length chooses the integer type. NULL, a row or column past the end and other
// lengths give 0, so a caller cannot tell these from a stored 0.
int64_t PgResult::int_at(int row, int column) const {
    if (!r_ || row >= PQntuples(r_) || column >= PQnfields(r_) || PQgetisnull(r_, row, column)) return 0;
    const char* v = PQgetvalue(r_, row, column);
    switch (PQgetlength(r_, row, column)) {
        case 8: {
            uint64_t x;
            std::memcpy(&x, v, 8);
            return static_cast<int64_t>(be64toh(x));
        }
        case 4: {
            uint32_t x;
            std::memcpy(&x, v, 4);
            // The signed 32-bit step keeps the sign: FF FF FF FF becomes -1, where widening the
            // unsigned value would give 4294967295.
            return static_cast<int32_t>(be32toh(x));
        }
        case 2: {
            uint16_t x;
            std::memcpy(&x, v, 2);
            return static_cast<int16_t>(be16toh(x));
        }
        default:
            return 0;
    }
}

std::string PgResult::bytes_at(int row, int column) const {
    if (!r_ || row >= PQntuples(r_) || column >= PQnfields(r_)) return {};
    // Built with an explicit length, so zero bytes inside a bytea survive. SQL NULL comes back as
    // an empty string.
    return std::string(PQgetvalue(r_, row, column), static_cast<std::size_t>(PQgetlength(r_, row, column)));
}

std::vector<uint8_t> PgResult::vector_at(int row, int column) const {
    std::string b = bytes_at(row, column);
    return std::vector<uint8_t>(b.begin(), b.end());
}

bool PgPool::open(const std::string& conninfo, int size, std::string& error) {
    conninfo_ = conninfo;
    // The first connection now, to know the database is there; the others when as many
    // operations run at once.
    slots_.resize(static_cast<std::size_t>(size));
    Slot& first = slots_[0];
    first.conn = PQconnectdb(conninfo_.c_str());
    if (PQstatus(first.conn) != CONNECTION_OK) {
        error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(first.conn);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    return true;
}

PgPool::~PgPool() {
    for (Slot& slot : slots_) PQfinish(slot.conn);
}

PgPool::Slot* PgPool::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // An open connection that is free, else a slot not opened yet.
        Slot* free = nullptr;
        for (Slot& slot : slots_)
            if (!slot.busy && (!free || (slot.conn && !free->conn))) free = &slot;
        if (free) {
            // Marked busy under the lock, so the slow connect below can run without it while other
            // threads skip this slot. The scan looks at conn only in slots that are not busy, and
            // so never reads one being opened.
            free->busy = true;
            lock.unlock();
            if (!free->conn) {
                free->conn = PQconnectdb(conninfo_.c_str());
            } else if (PQstatus(free->conn) != CONNECTION_OK) {
                // A connection lost (the database restarted) is opened again; its
                // prepared statements went with it.
                PQreset(free->conn);
                free->prepared.clear();
            }
            return free;
        }
        // Releases the mutex while waiting. After a wake the slots are scanned again, since
        // another thread may have taken the freed one first.
        freed_.wait(lock);
    }
}

void PgPool::give_back(Slot* slot) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slot->busy = false;
    }
    freed_.notify_one();
}

PgConnection::PgConnection(PgPool& pool) : pool_(pool), slot_(pool.take()) {
    // Opening or resetting may have failed in take(). The slot is then still held and given back,
    // but run() and script() return an empty PgResult, whose message says there is no connection.
    conn_ = PQstatus(slot_->conn) == CONNECTION_OK ? slot_->conn : nullptr;
}

// An open transaction that has not failed is rolled back too, so returning before COMMIT undoes
// the work. This must come before give_back, after which another thread may own the connection.
PgConnection::~PgConnection() {
    // A connection left inside a failed transaction is not handed to the next user.
    if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    pool_.give_back(slot_);
}

PgResult PgConnection::run(const char* sql, const PgParams& params) {
    if (!conn_) return PgResult();
    auto found = slot_->prepared.find(std::string_view(sql));
    if (found == slot_->prepared.end()) {
        // Names are s0, s1, s2 and so on by map size. They stay unique because entries are removed
        // only all together, after a reset has dropped the statements on the server as well.
        std::string name = std::to_string(slot_->prepared.size());
        name.insert(0, 1, 's');
        PgResult prepared(PQprepare(conn_, name.c_str(), sql, 0, nullptr));
        if (!prepared.ok()) return prepared;
        found = slot_->prepared.emplace(sql, name).first;
    }
    std::vector<const char*> values = params.pointers();
    std::vector<int> lengths = params.lengths();
    // The final 1 asks for binary results, which int_at depends on.
    return PgResult(PQexecPrepared(conn_, found->second.c_str(), params.size(), values.data(), lengths.data(),
                                   params.formats().data(), 1));
}

PgResult PgConnection::script(const char* sql) {
    if (!conn_) return PgResult();
    // PQexec returns text results and only the last statement's, so int_at is not for use on them.
    return PgResult(PQexec(conn_, sql));
}
