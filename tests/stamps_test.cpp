// The stamp library on real files in a temporary working directory: names, the index
// file, previews, storing, loading, deleting, and damaged or hostile index files.
#include "store/stamps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "sim/elements.h"
#include "sim/particles.h"
#include "sim/world.h"
#include "store/save.h"
#include "store/safe_file.h"
#include "store/save_file.h"
#include "tests/kill_during_write.h"
#include "working_dir.h"

namespace {

int64_t fake_now = 0x5f000000;
int64_t fake_clock() { return fake_now; }

class StampsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        world_reset();
        stamp_library_reset();
        selection_reset();
        fake_now = 0x5f000000;
        stamp_clock = fake_clock;
    }
    void TearDown() override { stamp_library_reset(); }
    TemporaryWorkingDir dir_;
};

std::string read_text(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

void write_text(const std::string& path, const std::string& text) {
    ASSERT_TRUE(write_file_bytes(path.c_str(), std::vector<uint8_t>(text.begin(), text.end())));
}

std::string stamp_file(const std::string& name) { return "stamps/" + name + ".stm"; }

// The names of the list, front first.
std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (int i = 0; i < stamps_used; ++i) names.emplace_back(stamp_list[i].name);
    return names;
}

// Stores n small stamps, one per second; returns their names, oldest first.
std::vector<std::string> store_stamps(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        ++fake_now;
        EXPECT_EQ(stamp_store(0, 0, 8, 8), 1);
        names.emplace_back(stamp_list[0].name);
    }
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += n;
    return s;
}

TEST_F(StampsTest, NamesAreTheSecondsAndACounterWithinTheSecond) {
    fake_now = 0x1234abcd;
    ASSERT_EQ(stamp_store(0, 0, 4, 4), 1);
    ASSERT_EQ(stamp_store(0, 0, 4, 4), 1);
    fake_now = 0x1234abce;
    ASSERT_EQ(stamp_store(0, 0, 4, 4), 1);
    fake_now = 0x7fffffff00LL;  // only the low 32 bits of a later clock are written
    ASSERT_EQ(stamp_store(0, 0, 4, 4), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ffffff0000", "1234abce00", "1234abcd01", "1234abcd00"}));
    EXPECT_EQ(read_text(STAMP_INDEX_PATH), "ffffff00001234abce001234abcd011234abcd00");
    for (const std::string& n : listed()) EXPECT_TRUE(std::filesystem::exists(stamp_file(n))) << n;
}

// Past the 256 names of one second the count carries into the seconds: the next free
// name, which the next second's first name then skips.
TEST_F(StampsTest, ASecondThatHasUsedAllItsNamesGoesOnWithTheNextFreeName) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(stamp_store(0, 0, 4, 4), 1) << i;
    EXPECT_EQ(std::string(stamp_list[0].name), "5f000000ff");
    EXPECT_EQ(stamp_store(0, 0, 4, 4), 1);
    EXPECT_EQ(std::string(stamp_list[0].name), "5f00000100");
    ++fake_now;
    EXPECT_EQ(stamp_store(0, 0, 4, 4), 1);
    EXPECT_EQ(std::string(stamp_list[0].name), "5f00000101");
}

TEST_F(StampsTest, TheStampFileHoldsTheAreaAsSaved) {
    create_particle(-1, 41, 22, WATR);
    wall_map[5][11] = WALL_SOLID;
    ASSERT_EQ(stamp_store(40, 20, 8, 8), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file_bytes(stamp_file(stamp_list[0].name).c_str(), bytes));
    EXPECT_EQ(bytes, save_encode(40, 20, 8, 8));
    world_reset();
    ASSERT_EQ(save_decode(bytes.data(), bytes.size(), 0, 100, 100), SAVE_OK);
    EXPECT_EQ(pmap_type(particle_map[102][101]), WATR);
    EXPECT_EQ(wall_map[25][26], WALL_SOLID);
}

TEST_F(StampsTest, The121stStampDropsTheOldestFromTheListButLeavesItsFile) {
    const std::vector<std::string> names = store_stamps(121);
    EXPECT_EQ(stamps_used, STAMP_MAX);
    EXPECT_EQ(std::string(stamp_list[STAMP_MAX - 1].name), names[1]);
    for (int i = 0; i < STAMP_MAX; ++i) EXPECT_NE(std::string(stamp_list[i].name), names[0]);
    EXPECT_TRUE(std::filesystem::exists(stamp_file(names[0])));
    const std::string index = read_text(STAMP_INDEX_PATH);
    EXPECT_EQ(index.size(), 1200u);
    EXPECT_EQ(index.find(names[0]), std::string::npos);
    EXPECT_EQ(index.substr(0, 10), names[120]);
}

TEST_F(StampsTest, LoadingTheFifthStampMovesItToTheFrontOfTheIndex) {
    const std::vector<std::string> names = store_stamps(6);  // the list is names[5] .. names[0]
    std::vector<uint8_t> on_disk;
    ASSERT_TRUE(read_file_bytes(stamp_file(names[1]).c_str(), on_disk));

    const std::vector<uint8_t> bytes = stamp_fetch(4);
    EXPECT_EQ(bytes, on_disk);
    const std::vector<std::string> order = {names[1], names[5], names[4], names[3], names[2], names[0]};
    EXPECT_EQ(listed(), order);
    EXPECT_EQ(read_text(STAMP_INDEX_PATH), joined(order));
    EXPECT_GT(stamp_list[0].thumb_w, 0);  // the preview moved with it

    // Loading the front stamp leaves the order as it is.
    EXPECT_EQ(stamp_fetch(0), on_disk);
    EXPECT_EQ(listed(), order);

    // A fresh start reads the same order back.
    stamp_index_load();
    EXPECT_EQ(listed(), order);
}

TEST_F(StampsTest, PreviewsAreShrunkToFit102By64) {
    struct Case {
        int x, y, w, h;
        int thumb_w, thumb_h;
    } cases[] = {
        {0, 0, SIM_W, SIM_H, 102, 64},  // factor 6
        {0, 0, 40, 40, 40, 40},         // small enough as it is
        {0, 0, 408, 4, 102, 1},         // factor 4 from the width alone
        {0, 0, 412, 68, 83, 14},        // factor 5: ceil(412 / 102), rounded up sizes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        ++fake_now;
        ASSERT_EQ(stamp_store(c.x, c.y, c.w, c.h), 1);
        EXPECT_EQ(stamp_list[0].thumb_w, c.thumb_w);
        EXPECT_EQ(stamp_list[0].thumb_h, c.thumb_h);
    }
    // The same previews come back from the files.
    stamp_index_load();
    EXPECT_EQ(stamp_list[3].thumb_w, 102);
    EXPECT_EQ(stamp_list[3].thumb_h, 64);
    EXPECT_EQ(stamp_list[2].thumb_w, 40);
}

TEST_F(StampsTest, ShrinkingAveragesOnlyTheDrawnPixels) {
    // 204 x 2, factor 2: blocks of 2 x 2.
    std::vector<uint32_t> image(204 * 2, 0);
    auto at = [&](int x, int y) -> uint32_t& { return image[y * 204 + x]; };
    at(0, 0) = 0x0A1400;  // block 0: two pixels, (10+11+1)/2 = 11 and (20+21+1)/2 = 21
    at(1, 1) = 0x0B1501;
    at(2, 0) = 0x808080;  // block 1: a single pixel is kept as it is
    at(4, 0) = 0x010101;  // block 2: three pixels, (1+2+2+1)/3 = 2 (rounded)
    at(5, 0) = 0x020202;
    at(4, 1) = 0x020202;
    std::vector<uint32_t> out(STAMP_THUMB_W * STAMP_THUMB_H, 0xDEAD);
    int w = 0, h = 0;
    stamp_shrink(image.data(), 204, 2, out.data(), w, h);
    ASSERT_EQ(w, 102);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(out[0], 0x0B1501u);
    EXPECT_EQ(out[1], 0x808080u);
    EXPECT_EQ(out[2], 0x020202u);
    EXPECT_EQ(out[3], 0u);  // nothing drawn: black
}

TEST_F(StampsTest, DeletingDropsTheEntryAndKeepsItsFile) {
    const std::vector<std::string> names = store_stamps(3);
    stamp_delete(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{names[2], names[0]}));
    EXPECT_EQ(read_text(STAMP_INDEX_PATH), names[2] + names[0]);
    EXPECT_TRUE(std::filesystem::exists(stamp_file(names[1])));
    EXPECT_EQ(stamp_list[2].name[0], 0);
    EXPECT_GT(stamp_list[1].thumb_w, 0);
    stamp_delete(5);  // no such entry
    stamp_delete(-1);
    EXPECT_EQ(stamps_used, 2);
    stamp_index_load();
    EXPECT_EQ(listed(), (std::vector<std::string>{names[2], names[0]}));
}

TEST_F(StampsTest, AStampThatCannotBeWrittenIsNotAdded) {
    store_stamps(1);
    std::filesystem::remove_all("stamps");
    write_text("stamps", "not a folder");
    ++fake_now;
    EXPECT_EQ(stamp_store(0, 0, 8, 8), 0);
    EXPECT_EQ(stamps_used, 1);
    EXPECT_EQ(read_text("stamps"), "not a folder");
}

TEST_F(StampsTest, StampsWithoutAReadableFileAreListedButNeitherShownNorLoaded) {
    const std::vector<std::string> names = store_stamps(3);
    std::filesystem::remove(stamp_file(names[2]));
    write_text(stamp_file(names[1]), "fuC garbage that is no save");
    stamp_index_load();
    EXPECT_EQ(stamps_used, 3);
    EXPECT_EQ(stamp_list[0].thumb_w, 0);
    EXPECT_EQ(stamp_list[1].thumb_w, 0);
    EXPECT_GT(stamp_list[2].thumb_w, 0);
    EXPECT_TRUE(stamp_fetch(0).empty());
    EXPECT_TRUE(stamp_fetch(1).empty());
    EXPECT_FALSE(stamp_fetch(2).empty());
    EXPECT_EQ(std::string(stamp_list[0].name), names[0]);
    for (int bad : {-1, 3, STAMP_MAX, 1000}) EXPECT_TRUE(stamp_fetch(bad).empty()) << bad;
}

TEST_F(StampsTest, AMissingIndexIsAnEmptyLibrary) {
    stamp_index_load();
    EXPECT_EQ(stamps_used, 0);
    EXPECT_TRUE(stamp_fetch(0).empty());
}

TEST_F(StampsTest, DamagedOrHostileIndexFilesAreReadSafely) {
    const std::vector<std::string> names = store_stamps(3);
    const std::string a = names[0], b = names[1], c = names[2];
    // A file just outside the folder that a crafted name would reach.
    write_text("evil00.stm", "outside");
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string index;
        std::vector<std::string> expected;
    } cases[] = {
        {"odd length: the partial record is ignored", a + b + "12345", {a, b}},
        {"a record starting with 0 ends the index", a + nul + "123456789" + b, {a}},
        {"upper-case, non-hex and short names are skipped",
         "ABCDEF0123" + a + "zzzzzzzzzz" + b + "12345678 9",
         {a, b}},
        {"paths are skipped", "../evil00." + a + "..\\evil00." + "/etc/pass" + "x" + b, {a, b}},
        {"a zero byte inside a name is skipped", "0123" + nul + "56789" + c, {c}},
        {"empty", "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        write_text(STAMP_INDEX_PATH, k.index);
        stamp_index_load();
        EXPECT_EQ(listed(), k.expected);
        for (int i = stamps_used; i < STAMP_MAX; ++i) ASSERT_EQ(stamp_list[i].name[0], 0);
    }

    // More than 120 records: the first 120 are read, and a rewrite keeps only those.
    std::string many;
    for (int i = 0; i < 130; ++i) many += names[i % 3];
    write_text(STAMP_INDEX_PATH, many);
    stamp_index_load();
    EXPECT_EQ(stamps_used, STAMP_MAX);
    EXPECT_GT(stamp_list[119].thumb_w, 0);
    ASSERT_FALSE(stamp_fetch(1).empty());
    EXPECT_EQ(read_text(STAMP_INDEX_PATH).size(), 1200u);
}

// A clock that repeats a second (stepped back, or a restart within the second) never
// makes a new stamp replace an old one or list a name twice.
TEST_F(StampsTest, ARepeatedSecondTakesTheNextFreeName) {
    fake_now = 0x5f000010;
    ASSERT_EQ(stamp_store(0, 0, 8, 8), 1);
    const std::string first = stamp_list[0].name;
    EXPECT_EQ(first, "5f00001000");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file_bytes(stamp_file(first).c_str(), kept));

    // A restart: a fresh counter in the same second.
    stamp_library_reset();
    stamp_index_load();
    create_particle(-1, 2, 2, WATR);  // a different stamp
    ASSERT_EQ(stamp_store(0, 0, 8, 8), 1);
    EXPECT_EQ(std::string(stamp_list[0].name), "5f00001001");
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file_bytes(stamp_file(first).c_str(), after));
    EXPECT_EQ(after, kept);

    // The clock stepped back into that second, with a file of the next name left on
    // disk by a stamp that is no longer listed.
    write_text(stamp_file("5f00001002"), "an old stamp, unlisted");
    fake_now = 0x5f000011;
    ASSERT_EQ(stamp_store(0, 0, 8, 8), 1);
    fake_now = 0x5f000010;
    ASSERT_EQ(stamp_store(0, 0, 8, 8), 1);
    EXPECT_EQ(std::string(stamp_list[0].name), "5f00001003");
    EXPECT_EQ(read_text(stamp_file("5f00001002").c_str()), "an old stamp, unlisted");
    EXPECT_EQ(read_text(STAMP_INDEX_PATH), std::string("5f00001003") + "5f00001100" + "5f00001001" + first);
}

// The folder, the index or a stamp file replaced by a link, a FIFO or a folder: each
// counts as missing, is never followed or waited on, and nothing outside is written.
TEST_F(StampsTest, SpecialFilesInTheLibraryAreLeftAlone) {
    const std::vector<std::string> names = store_stamps(2);
    const std::string outside = dir_.path() + "-outside";
    ASSERT_TRUE(std::filesystem::create_directory(outside));
    const std::string victim = outside + "/victim";
    write_text(victim, "precious");
    auto link_to = [](const std::string& target, const std::string& name) {
        std::filesystem::remove(name);
        ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
    };

    // The index a link to a file elsewhere: an empty library, and storing a stamp
    // neither replaces the file nor the link.
    link_to(victim, STAMP_INDEX_PATH);
    stamp_index_load();
    EXPECT_EQ(stamps_used, 0);
    ++fake_now;
    stamp_store(0, 0, 8, 8);
    EXPECT_EQ(read_text(victim.c_str()), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(STAMP_INDEX_PATH));

    // A FIFO as the index or as a listed stamp file: start-up goes on at once.
    std::filesystem::remove(STAMP_INDEX_PATH);
    ASSERT_EQ(mkfifo(STAMP_INDEX_PATH, 0644), 0);
    stamp_index_load();
    EXPECT_EQ(stamps_used, 0);
    std::filesystem::remove(STAMP_INDEX_PATH);
    write_text(STAMP_INDEX_PATH, names[1] + names[0]);
    std::filesystem::remove(stamp_file(names[1]));
    ASSERT_EQ(mkfifo(stamp_file(names[1]).c_str(), 0644), 0);
    link_to(victim, stamp_file(names[0]));
    stamp_index_load();
    EXPECT_EQ(stamps_used, 2);
    EXPECT_EQ(stamp_list[0].thumb_w, 0);
    EXPECT_EQ(stamp_list[1].thumb_w, 0);
    EXPECT_TRUE(stamp_fetch(0).empty());

    // The folder itself a link elsewhere: nothing is read from or written into it.
    std::filesystem::remove_all("stamps");
    link_to(outside, "stamps");
    write_text(outside + "/stamps.def", names[0]);
    stamp_index_load();
    EXPECT_EQ(stamps_used, 0);
    ++fake_now;
    EXPECT_EQ(stamp_store(0, 0, 8, 8), 0);
    EXPECT_EQ(read_text((outside + "/stamps.def").c_str()), names[0]);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 2);
    std::filesystem::remove_all(outside);
}

// A kill while the index is being rewritten leaves the old index: no stamp is lost.
TEST_F(StampsTest, AKillDuringTheIndexWriteKeepsTheLibrary) {
    const std::vector<std::string> names = store_stamps(5);
    const std::string before = read_text(STAMP_INDEX_PATH);
    EXPECT_TRUE(kill_during_write([] { stamp_delete(2); }));  // rewrites the index
    EXPECT_EQ(read_text(STAMP_INDEX_PATH), before);
    stamp_index_load();
    EXPECT_EQ(stamps_used, 5);
}

TEST_F(StampsTest, AStampSelectionStoresTheSelectedCells) {
    create_particle(-1, 13, 9, SAND);
    selection_start_keep_purpose();
    selection_step(12, 8, 0);
    selection_step(12, 8, 1);
    selection_step(22, 14, 1);
    selection_step(22, 14, 0);
    ASSERT_EQ(stamps_used, 1);
    EXPECT_EQ(stamp_list[0].thumb_w, 12);  // cells 3..5 x 2..3
    EXPECT_EQ(stamp_list[0].thumb_h, 8);
    const std::vector<uint8_t> bytes = stamp_fetch(0);
    world_reset();
    ASSERT_EQ(save_decode(bytes.data(), bytes.size(), 0, 0, 0), SAVE_OK);
    EXPECT_EQ(pmap_type(particle_map[1][1]), SAND);
}

}  // namespace
