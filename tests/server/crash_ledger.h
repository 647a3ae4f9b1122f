// The books of the crash test's uploaders: every upload sent (its unique name stands for
// its bytes, owner and flag), the saves whose upload was answered "OK <id>", and the
// changes left without an answer because the server died under them, which may or may
// not have been made. The checks afterwards hold the service's state against it.
//
// An uploader never sends a change whose outcome could be overtaken by an unanswered
// one: a save whose re-save got no answer is not re-saved again, and each vote (save,
// user) and tag vote (save, tag, user) is tried once. So an answered "OK" is the last
// word on what it changed, and what is left open is a small, known set.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/cp1251.h"

// One upload as sent.
struct Attempt {
    std::string name;  // unique: a save found under it must be this upload
    int user = 0;
    int variant = 0;  // which of the test's save and thumbnail pairs
    bool published = false;
};

// A save whose creation was answered "OK <id>".
struct KnownSave {
    int user = 0;
    int uploader = 0;
    bool published = false;  // kept by its re-saves
    int confirmed = 0;       // the attempt last answered "OK"
    int in_doubt = -1;       // a later re-save without an answer; none is sent after it
    int64_t up = 0, down = 0;  // votes answered "OK"
    int64_t up_unanswered = 0, down_unanswered = 0;
    std::vector<std::string> tags;  // added with an "OK" answer
    std::vector<std::string> tags_unanswered;
};

enum OpKind { OP_CREATE, OP_RESAVE, OP_VOTE, OP_TAG, OP_TAG_VOTE };

// What an uploader sends next.
struct Op {
    OpKind kind = OP_CREATE;
    int attempt = -1;  // create, re-save: its number and a copy of it
    Attempt upload;
    int64_t save = 0;  // all but create
    int user = 0;      // the signer
    int direction = 1;  // vote
    std::string tag;   // tag, tag vote
};

constexpr int ANSWER_NONE = 0;      // sent, but no whole answer came: the server died under it
constexpr int ANSWER_OK = 1;
constexpr int ANSWER_REFUSED = 2;
constexpr int ANSWER_NOT_SENT = 3;  // no connection: the server was down, nothing was changed

inline std::string crash_user_name(int user) { return "u" + std::to_string(user); }

class Ledger {
public:
    Ledger(int users, int uploaders, int variants) : users_(users), variants_(variants), own_(uploaders) {}

    Op next(int uploader, std::mt19937& rng) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int user = uploader % users_;
        const int roll = static_cast<int>(rng() % 100);
        Op op;
        op.user = user;
        if (roll >= 55 && roll < 75 && pick_resave(uploader, rng, op)) return op;
        if (roll >= 75 && roll < 88 && pick_vote(user, rng, op)) return op;
        if (roll >= 88 && roll < 95 && pick_tag(uploader, rng, op)) return op;
        if (roll >= 95 && pick_tag_vote(user, rng, op)) return op;
        op.kind = OP_CREATE;
        op.attempt = add_attempt(uploader, user, rng() % 4 != 0, rng);
        op.upload = attempts_.back();
        return op;
    }

    void record(int uploader, const Op& op, int answer, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++answers_[answer];
        if (answer == ANSWER_NOT_SENT) return;
        if (answer == ANSWER_REFUSED) {
            fault("refused " + describe(op) + ": " + cp1251_to_utf8(body));
            return;
        }
        switch (op.kind) {
            case OP_CREATE:
                if (answer == ANSWER_NONE) unanswered_creates_.insert(op.attempt);
                else created(uploader, op, body);
                break;
            case OP_RESAVE:
                if (answer == ANSWER_NONE) saves_[op.save].in_doubt = op.attempt;
                else if (body != "OK " + std::to_string(op.save)) fault(describe(op) + " answered " + body);
                else saves_[op.save].confirmed = op.attempt, ++resaves_ok_;
                break;
            case OP_VOTE: {
                KnownSave& s = saves_[op.save];
                int64_t& count = answer == ANSWER_OK ? (op.direction > 0 ? s.up : s.down)
                                                     : (op.direction > 0 ? s.up_unanswered : s.down_unanswered);
                ++count;
                if (answer == ANSWER_OK && body != "OK") fault(describe(op) + " answered " + cp1251_to_utf8(body));
                break;
            }
            case OP_TAG:
                if (answer == ANSWER_NONE) {
                    saves_[op.save].tags_unanswered.push_back(op.tag);
                } else {
                    saves_[op.save].tags.push_back(op.tag);
                    if (body.rfind("OK ", 0) != 0 || (" " + body.substr(3) + " ").find(" " + op.tag + " ") == std::string::npos)
                        fault(describe(op) + " answered " + cp1251_to_utf8(body));
                }
                break;
            case OP_TAG_VOTE:
                if (answer == ANSWER_OK && body.rfind("OK ", 0) != 0) fault(describe(op) + " answered " + cp1251_to_utf8(body));
                break;
        }
    }

    void fault(const std::string& text) {
        if (faults_.size() < 40) faults_.push_back(text);
        ++fault_count_;
    }

    // Read by the checks once the uploaders have stopped.
    const std::vector<Attempt>& attempts() const { return attempts_; }
    const std::map<int64_t, KnownSave>& saves() const { return saves_; }
    const std::set<int>& unanswered_creates() const { return unanswered_creates_; }
    int attempt_named(const std::string& name) const {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? -1 : it->second;
    }
    const std::vector<std::string>& faults() const { return faults_; }
    int fault_count() const { return fault_count_; }
    int answers(int kind) const { return answers_[kind]; }
    int resaves_ok() const { return resaves_ok_; }

private:
    int add_attempt(int uploader, int user, bool published, std::mt19937& rng) {
        Attempt a;
        a.name = "c" + std::to_string(uploader) + "-" + std::to_string(attempts_.size());
        a.user = user;
        a.variant = static_cast<int>(rng() % static_cast<unsigned>(variants_));
        a.published = published;
        by_name_[a.name] = static_cast<int>(attempts_.size());
        attempts_.push_back(a);
        return static_cast<int>(attempts_.size()) - 1;
    }

    bool pick_resave(int uploader, std::mt19937& rng, Op& op) {
        const std::vector<int64_t>& own = own_[uploader];
        for (int tries = 0; tries < 4 && !own.empty(); ++tries) {
            const int64_t id = own[rng() % own.size()];
            const KnownSave& s = saves_[id];
            if (s.in_doubt >= 0) continue;
            op.kind = OP_RESAVE;
            op.save = id;
            op.attempt = add_attempt(uploader, s.user, s.published, rng);
            op.upload = attempts_.back();
            return true;
        }
        return false;
    }

    bool pick_vote(int user, std::mt19937& rng, Op& op) {
        for (int tries = 0; tries < 4 && !public_.empty(); ++tries) {
            const int64_t id = public_[rng() % public_.size()];
            if (saves_[id].user == user || !voted_.insert({id, user}).second) continue;
            op.kind = OP_VOTE;
            op.save = id;
            op.direction = rng() % 3 ? 1 : -1;
            return true;
        }
        return false;
    }

    bool pick_tag(int uploader, std::mt19937& rng, Op& op) {
        const std::vector<int64_t>& own = own_[uploader];
        if (own.empty()) return false;
        const int64_t id = own[rng() % own.size()];
        KnownSave& s = saves_[id];
        if (s.tags.size() + s.tags_unanswered.size() >= 12) return false;
        op.kind = OP_TAG;
        op.save = id;
        op.tag = "t" + std::to_string(uploader) + "n" + std::to_string(++tag_serial_);
        return true;
    }

    bool pick_tag_vote(int user, std::mt19937& rng, Op& op) {
        for (int tries = 0; tries < 4 && !public_.empty(); ++tries) {
            const int64_t id = public_[rng() % public_.size()];
            const KnownSave& s = saves_[id];
            if (s.tags.empty()) continue;
            const std::string& tag = s.tags[rng() % s.tags.size()];
            if (!tag_voted_.insert({id, tag, user}).second) continue;
            op.kind = OP_TAG_VOTE;
            op.save = id;
            op.tag = tag;
            return true;
        }
        return false;
    }

    void created(int uploader, const Op& op, const std::string& body) {
        int64_t id = 0;
        if (body.rfind("OK ", 0) != 0 || (id = std::atoll(body.c_str() + 3)) <= 0 ||
            body != "OK " + std::to_string(id)) {
            fault(describe(op) + " answered " + cp1251_to_utf8(body));
            return;
        }
        if (saves_.count(id)) {
            fault(describe(op) + ": the ID " + std::to_string(id) + " was given before");
            return;
        }
        const Attempt& a = attempts_[static_cast<std::size_t>(op.attempt)];
        KnownSave& s = saves_[id];
        s.user = a.user;
        s.uploader = uploader;
        s.published = a.published;
        s.confirmed = op.attempt;
        own_[uploader].push_back(id);
        if (a.published) public_.push_back(id);
    }

    std::string describe(const Op& op) const {
        static const char* const KINDS[] = {"upload", "re-save", "vote", "tag", "tag vote"};
        std::string d = std::string(KINDS[op.kind]) + " by " + crash_user_name(op.user);
        if (op.attempt >= 0) d += " '" + attempts_[static_cast<std::size_t>(op.attempt)].name + "'";
        if (op.save) d += " of " + std::to_string(op.save);
        if (!op.tag.empty()) d += " tag " + op.tag;
        return d;
    }

    const int users_;
    const int variants_;
    std::mutex mutex_;
    std::vector<Attempt> attempts_;
    std::map<std::string, int> by_name_;
    std::map<int64_t, KnownSave> saves_;
    std::vector<std::vector<int64_t>> own_;  // per uploader, the saves it created
    std::vector<int64_t> public_;
    std::set<int> unanswered_creates_;
    std::set<std::pair<int64_t, int>> voted_;
    std::set<std::tuple<int64_t, std::string, int>> tag_voted_;
    int tag_serial_ = 0;
    int answers_[4] = {};
    int resaves_ok_ = 0;
    std::vector<std::string> faults_;
    int fault_count_ = 0;
};
