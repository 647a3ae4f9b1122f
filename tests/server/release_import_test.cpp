// Releases that an older service kept as files in its data folder ("releases/ARCH-SET.release")
// are taken into the database when the service starts, so an upgraded service offers
// the same downloads byte for byte; the files are kept, renamed, and read once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "online/update_payload.h"
#include "client_bytes.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

// Builds a data folder with release files in it, starts the real server there and checks what
// "/Update.api" answers, what the log says and what is left on disk. SetUp makes the keys and the
// packed program; sign() and write_old_release() then make the files. These must be in place
// before the server starts, since the start is when they are taken in.
const std::string PROGRAM = std::string("\x7F" "ELF a released program\n", 24) + std::string(4000, 'z');

class ReleaseImport : public testing::Test {
protected:
    void SetUp() override {
        data_ = dir_ / "data";
        // The server has not run yet, so the data folder itself is made here too.
        std::filesystem::create_directories(data_ + "/releases");
        write_text(dir_ / "prog", PROGRAM);
        ASSERT_EQ(server_command(dir_, {"release", "keygen", dir_ / "pub", dir_ / "sec"}).status, 0);
        std::vector<uint8_t> packed;
        ASSERT_TRUE(update_pack(reinterpret_cast<const uint8_t*>(PROGRAM.data()), PROGRAM.size(), packed));
        // The packed form is both what the old file holds and what a download must return.
        payload_.assign(packed.begin(), packed.end());
    }

    // The signature file of `version` for Linux64/SSE2.
    std::string sign(const std::string& version) {
        // The file stays in the folder: the second test passes "42.0.sig" to "release add" by this
        // name.
        const std::string out = dir_ / (version + ".sig");
        CommandResult r = server_command(dir_, {"release", "sign", "--key", dir_ / "sec", "--version", version,
                                                "--architecture", "Linux64", "--instruction-set", "SSE2", "--program",
                                                dir_ / "prog", "--out", out});
        // ASSERT_EQ cannot be used here, because it returns nothing and this method returns a
        // string.
        EXPECT_EQ(r.status, 0) << r.err;
        return read_text(out);
    }
    // A release file as the older service wrote it.
    void write_old_release(const std::string& file, const std::string& version, const std::string& signature) {
        // Nothing is put between signature and payload, so the signature text must be written just
        // as sign() returned it.
        write_text(data_ + "/releases/" + file, "Tevrin release file\n" + version + "\n" + signature + payload_);
    }
    RawAnswer get(const std::string& path) { return raw_exchange(server_.port(), client_get("localhost", path)); }

    TempFolder dir_;
    std::string data_;
    std::string payload_;
    // Declared last, so it is destroyed before dir_, whose folder it works in.
    ServerProcess server_;
};

TEST_F(ReleaseImport, OldReleaseFilesAreServedFromTheDatabaseAfterTheFirstStart) {
    const std::string signature = sign("41.4");
    write_old_release("Linux64-SSE2.release", "41.4", signature);
    // A broken file beside a good one must be reported and passed over, without stopping the start
    // or the import of the other.
    write_text(data_ + "/releases/Windows32-SSE.release", "not a release");
    write_text(data_ + "/releases/notes.txt", "kept as it is");

    // The first round answers after the import; the second has no "releases" folder left and can
    // answer only from the database.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(server_.start(data_, dir_ / "server.log")) << server_.log();
        EXPECT_EQ(get("/Update.api?Action=CheckVersion").body, "41.4");
        EXPECT_EQ(get("/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2").body, signature);
        RawAnswer download = get("/Update.api?Action=Download&Architecture=Linux64&InstructionSet=SSE2");
        EXPECT_EQ(download.status, 200);
        // Compared inside EXPECT_TRUE so that a failure does not print the binary payload.
        EXPECT_TRUE(download.body == payload_);
        EXPECT_EQ(get("/Update.api?Action=Download&Architecture=Windows32&InstructionSet=SSE").status, 404);
        EXPECT_EQ(server_.stop(), 0);
    }
    const std::string log = server_.log();
    // The check below that the text occurs once leans on this one: find and rfind would also agree
    // if both found nothing.
    EXPECT_NE(log.find("took release 41.4 for Linux64/SSE2"), std::string::npos) << log;
    EXPECT_NE(log.find("Windows32-SSE.release' is no release file"), std::string::npos) << log;
    // Read once: the second start says nothing of it. The files stay, under another name.
    EXPECT_EQ(log.find("took release"), log.rfind("took release")) << log;
    // The folder is renamed as a whole, so files that were not imported move along with it.
    EXPECT_FALSE(file_exists(data_ + "/releases"));
    EXPECT_EQ(read_text(data_ + "/releases.imported/notes.txt"), "kept as it is");
    EXPECT_TRUE(file_exists(data_ + "/releases.imported/Linux64-SSE2.release"));
}

TEST_F(ReleaseImport, ANewerReleaseInTheDatabaseIsKept) {
    write_old_release("Linux64-SSE2.release", "41.4", sign("41.4"));
    const std::string newer = sign("42.0");
    // The database gets 42.0 before the server has ever started, so the import of 41.4 meets a
    // newer release for the same architecture and instruction set.
    CommandResult r = server_command(dir_, {"release", "add", "--version", "42.0", "--architecture", "Linux64",
                                            "--instruction-set", "SSE2", "--program", dir_ / "prog", "--signature",
                                            dir_ / "42.0.sig", "--data", data_});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(server_.start(data_, dir_ / "server.log")) << server_.log();
    EXPECT_EQ(get("/Update.api?Action=CheckVersion").body, "42.0");
    // Both versions carry the same program, so a download could not tell them apart; the signature
    // can, as it covers the version.
    EXPECT_EQ(get("/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2").body, newer);
    EXPECT_NE(server_.log().find("kept release 42.0"), std::string::npos) << server_.log();
}

}  // namespace
