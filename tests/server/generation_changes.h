// Shared by the storage tests of both backends: every kind of change made through one
// storage raises the change counter another storage on the same database reads, and
// reads leave it alone.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "server/storage.h"

// Walks two users and one save through a chain of changes on one storage and, after each step,
// asks the other storage for its counter, which must exceed the previous reading. The steps share
// the save's ID and the user records, so their order matters: each builds on what earlier ones
// left behind. A step that does not return STORE_OK ends the function at once. The reads come
// last, against the state the chain leaves.
inline void expect_changes_raise_the_generation(Storage& writer, Storage& reader) {
    SaveContent c;
    c.name = c.name_folded = "gen";
    c.published = true;
    c.data = {1, 2, 3};
    c.thumb = {4, 5};
    UserRecord ann, ben;
    int64_t save = 0;
    struct Change {
        const char* what;
        std::function<int()> make;
    };
    // The lambdas capture by reference and run only in the loop below, so the later steps see the
    // ID that save_create stored in `save`, not the 0 it starts with.
    const std::vector<Change> changes = {
        {"user_add", [&] { return writer.user_add("ann", "h", 0); }},
        {"user_add", [&] { return writer.user_add("ben", "h", 0); }},
        {"user_set_role", [&] { return writer.user_set_role("ben", 1); }},
        {"save_create",
         [&] {
             // user_add returns only a status, so the IDs are looked up here; the vote steps need
             // ben.id later.
             writer.user_find("ann", ann);
             writer.user_find("ben", ben);
             return writer.save_create(ann.id, c, save);
         }},
        {"save_replace", [&] { return writer.save_replace(save, c); }},
        {"vote_add", [&] { return writer.vote_add(save, ben.id, 1); }},
        {"tag_add", [&] { return writer.tag_add(save, "t", "t"); }},
        {"tag_vote", [&] { return writer.tag_vote(save, "t", ben.id, 1, -2); }},
        {"tag_vote removing the tag", [&] { return writer.tag_vote(save, "t", ann.id, -1, 2); }},
        {"tag_add", [&] { return writer.tag_add(save, "u", "u"); }},
        {"tag_remove", [&] { return writer.tag_remove(save, "u"); }},
        {"save_delete", [&] { return writer.save_delete(save); }},
        {"user_remove", [&] { return writer.user_remove("ben"); }},
    };
    int64_t before = 0, after = 0;
    ASSERT_EQ(reader.generation(before), STORE_OK);
    for (const Change& change : changes) {
        ASSERT_EQ(change.make(), STORE_OK) << change.what;
        ASSERT_EQ(reader.generation(after), STORE_OK);
        EXPECT_GT(after, before) << change.what;
        // Each step is measured against the one before it, so one large rise cannot hide a later
        // change that raises nothing.
        before = after;
    }
    // Reads change nothing.
    std::vector<SaveRecord> found;
    std::vector<TagCount> tags;
    SaveRecord record;
    UserRecord user;
    EXPECT_EQ(writer.search(SearchFilter{}, found), STORE_OK);
    EXPECT_EQ(writer.top_tags(10, tags), STORE_OK);
    // The chain deleted this save, so its ID must lead nowhere.
    EXPECT_EQ(writer.save_find(save, record), STORE_NOT_FOUND);
    EXPECT_EQ(writer.user_find("ann", user), STORE_OK);
    ASSERT_EQ(reader.generation(after), STORE_OK);
    EXPECT_EQ(after, before);
}
