// The service's storage: one small interface that the request handlers and the account
// commands use, so that they never see SQL or a backend's types. The embedded SQLite
// backend (storage_sqlite.cpp) is the default; another backend implements the same
// record and is picked by storage_open.
//
// Every operation returns a STORE_* result. Texts are raw bytes (code page 1251);
// `*_folded` texts are fold_case of the shown text and are what searches compare.
// The rules of the service (who may do what, caps, visibility) live in the handlers;
// the backend only keeps and finds rows. Implementations are safe to call from several
// threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int STORE_OK = 0;
constexpr int STORE_NOT_FOUND = 1;  // no such user, save, tag
constexpr int STORE_EXISTS = 2;     // the name, vote or tag is already there
constexpr int STORE_FAILED = 3;     // the database failed; the change was not made

struct UserRecord {
    int64_t id = 0;
    std::string name;
    std::string password_hash;  // crypto_pwhash_str of the request signature
    int role = 0;               // ROLE_* of text_rules.h
};

// What an upload stores.
struct SaveContent {
    std::string name;         // as shown (clean_save_name)
    std::string name_folded;  // fold_case(name)
    bool published = false;
    std::vector<uint8_t> data;   // the save bytes
    std::vector<uint8_t> thumb;  // the compressed thumbnail
};

// One save as searches and checks see it (without its bytes).
struct SaveRecord {
    int64_t id = 0;
    int64_t owner = 0;
    std::string owner_name;
    std::string name;
    bool published = false;
    int64_t votes_up = 0;
    int64_t votes_down = 0;
    int64_t updated = 0;  // seconds since 1970 of the last upload
};

// A search: all conditions together. Without `owner` only published saves are found.
struct SearchFilter {
    std::vector<std::string> words;  // folded; each must occur in the name or equal a tag
    int64_t id = 0;                  // nonzero: only this save
    std::string owner;               // nonempty: only this user's saves
    bool with_private = false;       // with `owner`: also the owner's unpublished saves
    bool by_date = false;            // newest first; else score (up - down), then newest
    int64_t start = 0;
    int64_t count = 20;
};

struct TagCount {
    std::string tag;
    int64_t count = 0;  // published saves that carry it
};

// A release of the program for the updater (server/releases.h).
struct Release {
    int major = 0;
    int minor = 0;
    std::string signature;         // 128 lowercase hex digits
    std::vector<uint8_t> payload;  // empty when only the head was read
};

constexpr int SAVE_BYTES_DATA = 0;
constexpr int SAVE_BYTES_THUMB = 1;

struct Storage {
    virtual ~Storage() = default;

    // Accounts. user_add gives STORE_EXISTS when the name is taken in any letter case;
    // user_find matches the exact name.
    virtual int user_add(const std::string& name, const std::string& password_hash, int role) = 0;
    virtual int user_find(const std::string& name, UserRecord& out) = 0;
    virtual int user_set_role(const std::string& name, int role) = 0;
    // Removes the user with their saves, tags and every vote they cast.
    virtual int user_remove(const std::string& name) = 0;

    // Saves. IDs are never reused, also after a delete.
    virtual int save_create(int64_t owner, const SaveContent& content, int64_t& id) = 0;
    virtual int save_replace(int64_t id, const SaveContent& content) = 0;
    virtual int save_find(int64_t id, SaveRecord& out) = 0;
    virtual int save_bytes(int64_t id, int which, std::vector<uint8_t>& out) = 0;
    // Removes the save with its tags and votes.
    virtual int save_delete(int64_t id) = 0;

    virtual int search(const SearchFilter& filter, std::vector<SaveRecord>& out) = 0;
    // The most used tags of published saves, most used first, then by name.
    virtual int top_tags(int64_t limit, std::vector<TagCount>& out) = 0;

    // Votes on saves: +1 or -1; vote_get gives 0 when the user has not voted.
    virtual int vote_get(int64_t save, int64_t user, int& direction) = 0;
    virtual int vote_add(int64_t save, int64_t user, int direction) = 0;  // STORE_EXISTS: voted before

    // Tags of a save, in the order they were added.
    virtual int tags_list(int64_t save, std::vector<std::string>& out) = 0;
    virtual int tag_add(int64_t save, const std::string& tag, const std::string& tag_folded) = 0;
    virtual int tag_remove(int64_t save, const std::string& tag_folded) = 0;
    // One vote per user and tag (STORE_EXISTS otherwise, STORE_NOT_FOUND without the
    // tag); a tag whose score falls below `remove_below` is removed with its votes.
    virtual int tag_vote(int64_t save, const std::string& tag_folded, int64_t user, int direction,
                         int remove_below) = 0;

    // Counters of recent events per kind and key (server/throttle.h), shared by every
    // program on the database. throttle_count gives the events of the key's window that
    // still holds `now` (0 when there is none); throttle_add counts one event in it, or
    // in a new window of `window` seconds from `now` when the last one ended, and gives
    // the new total; both in one statement, so that instances counting at once add up.
    virtual int throttle_count(int kind, const std::string& key, int64_t now, int64_t& events) = 0;
    virtual int throttle_add(int kind, const std::string& key, int64_t now, int64_t window, int64_t& events) = 0;
    virtual int throttle_clear(int kind, const std::string& key) = 0;
    // Forgets the windows that ended by `now`.
    virtual int throttle_prune(int64_t now) = 0;

    // The published releases, one per architecture and instruction set: release_put
    // replaces the one there; release_get reads the payload too when `with_payload`;
    // release_newest is the highest version of any (STORE_NOT_FOUND when none).
    virtual int release_put(const std::string& architecture, const std::string& instruction_set,
                            const Release& release) = 0;
    virtual int release_get(const std::string& architecture, const std::string& instruction_set, bool with_payload,
                            Release& out) = 0;
    virtual int release_newest(int& major, int& minor) = 0;

    // The change counter: raised by every change of users, saves, votes, tags and tag
    // votes (by any process on the database), never lowered. Two reads giving the same
    // value saw the same contents of those tables.
    virtual int generation(int64_t& out) = 0;
};

// Opens (creating or migrating) the storage at `location`: for SQLite the database
// file. On failure returns nullptr with a one-line reason in `error`.
std::unique_ptr<Storage> storage_open_sqlite(const std::string& path, std::string& error);
// Opens (creating or migrating) the PostgreSQL database named by a libpq connection
// string ("postgresql://USER@HOST:PORT/DB" or "key=value ..."). Several service
// instances may use one database at once.
std::unique_ptr<Storage> storage_open_postgres(const std::string& conninfo, std::string& error);
// The storage the service uses: PostgreSQL when `db` is given, else the SQLite file in
// the data folder.
std::unique_ptr<Storage> storage_open(const std::string& db, const std::string& data_folder, std::string& error);
