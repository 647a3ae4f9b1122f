// The thumbnail cache: copies in and out, replacing by ID, ages, and the least recently
// used entry leaving at the 257th thumbnail.
#include "online/browser_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PreviewCacheTest : public ::testing::Test {
protected:
    void SetUp() override { preview_cache_reset(); }
    void TearDown() override { preview_cache_reset(); }

    static void add(const std::string& id, uint8_t byte = 1) {
        const std::vector<uint8_t> b(3, byte);
        preview_cache_add(id, b.data(), b.size());
    }
    static int age(const std::string& id) {
        for (const PreviewEntry& e : preview_cache)
            if (e.id == id) return e.age;
        return -1;
    }
    static bool has(const std::string& id) { return age(id) >= 0; }
    static std::string nth(int i) {
        std::string id = "s";
        id += std::to_string(i);
        return id;
    }
};

TEST_F(PreviewCacheTest, AddGetRemove) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(preview_cache_get("a", out));
    add("a", 7);
    ASSERT_TRUE(preview_cache_get("a", out));
    EXPECT_EQ(out, std::vector<uint8_t>(3, 7));
    add("a", 9);  // the same ID replaces
    int entries = 0;
    for (const PreviewEntry& e : preview_cache) entries += e.id == "a";
    EXPECT_EQ(entries, 1);
    ASSERT_TRUE(preview_cache_get("a", out));
    EXPECT_EQ(out, std::vector<uint8_t>(3, 9));
    preview_cache_remove("a");
    EXPECT_FALSE(preview_cache_get("a", out));
    preview_cache_remove("never");  // nothing happens
    add("", 1);                     // no ID, no entry
    for (const PreviewEntry& e : preview_cache) EXPECT_TRUE(e.id.empty() && e.bytes.empty());
}

TEST_F(PreviewCacheTest, AgesFollowUse) {
    add("a");
    add("b");
    add("c");
    EXPECT_EQ(age("a"), 2);
    EXPECT_EQ(age("b"), 1);
    EXPECT_EQ(age("c"), 0);
    std::vector<uint8_t> out;
    preview_cache_get("a", out);  // the younger ones age
    EXPECT_EQ(age("a"), 0);
    EXPECT_EQ(age("b"), 2);
    EXPECT_EQ(age("c"), 1);
    preview_cache_remove("c");  // the older one gets younger
    EXPECT_EQ(age("a"), 0);
    EXPECT_EQ(age("b"), 1);
}

TEST_F(PreviewCacheTest, The257thLeavesTheLeastRecentlyUsedOut) {
    for (int i = 0; i < PREVIEW_CACHE_SIZE; ++i) add(nth(i));
    std::vector<uint8_t> out;
    preview_cache_get("s0", out);  // s0 was the oldest; now s1 is
    add("new");
    EXPECT_TRUE(has("new"));
    EXPECT_TRUE(has("s0"));
    EXPECT_FALSE(has("s1"));
    for (int i = 2; i < PREVIEW_CACHE_SIZE; ++i) EXPECT_TRUE(has(nth(i))) << i;
    add("newer");
    EXPECT_FALSE(has("s2"));
    EXPECT_TRUE(has("new"));
}

}  // namespace
