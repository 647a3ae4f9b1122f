// Releases: the key pair, signing and publishing commands, and "/Update.api" on a real
// tevrin-server answering the updater's three requests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "online/update_payload.h"
#include "online/update_signature.h"
#include "client_bytes.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

// Runs the release commands of the server program as processes of their own and checks their exit
// status and files, then asks a running server for what they published. SetUp makes the key pair
// that all signing here needs. A release takes two steps: sign() writes a signature file with the
// secret key, and add() stores program and signature in the data folder, which the server also
// uses. publish() does both and expects success, while sign() and add() hand back the result for
// the test to judge.
const std::string PROGRAM = std::string("\x7F" "ELF a program of the test\n", 27) + std::string(5000, 'x');

class Releases : public testing::Test {
protected:
    void SetUp() override {
        // Only the path is set; the folder is not made here.
        data_ = dir_ / "data";
        write_text(dir_ / "prog", PROGRAM);
        CommandResult r = server_command(dir_, {"release", "keygen", dir_ / "pub", dir_ / "sec"});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // The plain program is signed, not its packed form, so a signature is checked after unpacking.
    CommandResult sign(const std::string& version, const std::string& arch, const std::string& set,
                       const std::string& out) {
        return server_command(dir_, {"release", "sign", "--key", dir_ / "sec", "--version", version, "--architecture",
                                     arch, "--instruction-set", set, "--program", dir_ / "prog", "--out", out});
    }
    // Takes no key: the secret key is needed for signing alone.
    CommandResult add(const std::string& version, const std::string& arch, const std::string& set,
                      const std::string& signature) {
        return server_command(dir_, {"release", "add", "--version", version, "--architecture", arch,
                                     "--instruction-set", set, "--program", dir_ / "prog", "--signature", signature,
                                     "--data", data_});
    }
    void publish(const std::string& version, const std::string& arch, const std::string& set) {
        // For example "41.10Linux64.sig", which the last test reads back. The instruction set is
        // not in the name, so two sets of one version and architecture would write to the same
        // file.
        const std::string sig = dir_ / (version + arch + ".sig");
        CommandResult r = sign(version, arch, set, sig);
        // A failed ASSERT leaves publish() only; the calling test goes on, marked as failed.
        ASSERT_EQ(r.status, 0) << r.err;
        r = add(version, arch, set, sig);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    RawAnswer get(const std::string& path) { return raw_exchange(server_.port(), client_get("localhost", path)); }

    bool public_key(uint8_t key[RELEASE_PUBLIC_KEY_SIZE]) {
        // An array parameter is really a pointer, so sizeof key would give the size of a pointer;
        // the length has to come from the constant.
        return hex_decode(read_text(dir_ / "pub"), key, RELEASE_PUBLIC_KEY_SIZE);
    }

    TempFolder dir_;
    std::string data_;
    ServerProcess server_;
};

TEST_F(Releases, KeygenWritesHexKeysAndNeverOverwrites) {
    const std::string pub = read_text(dir_ / "pub");
    // Two hex digits a byte make an even count, so the odd 65 means one character beyond the
    // digits, which the decoding below must accept.
    ASSERT_EQ(pub.size(), 65u);
    uint8_t key[RELEASE_PUBLIC_KEY_SIZE];
    EXPECT_TRUE(public_key(key));
    struct stat st;
    ASSERT_EQ(stat((dir_ / "sec").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner alone read and write the secret key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string sec = read_text(dir_ / "sec");

    // Each call names one file that exists and one that does not, once for either half of the
    // pair. Both must fail without leaving the new file behind, or a half key with no partner
    // would remain.
    EXPECT_EQ(server_command(dir_, {"release", "keygen", dir_ / "pub", dir_ / "sec2"}).status, 1);
    EXPECT_EQ(server_command(dir_, {"release", "keygen", dir_ / "pub2", dir_ / "sec"}).status, 1);
    // The old keys must be unchanged: with another secret key, new signatures would no longer
    // match the public key already given out.
    EXPECT_EQ(read_text(dir_ / "pub"), pub);
    EXPECT_EQ(read_text(dir_ / "sec"), sec);
    EXPECT_FALSE(file_exists(dir_ / "pub2"));
    EXPECT_FALSE(file_exists(dir_ / "sec2"));
}

TEST_F(Releases, SignatureCoversVersionArchitectureAndProgram) {
    ASSERT_EQ(sign("41.4", "Linux64", "SSE2", dir_ / "sig").status, 0);
    uint8_t key[RELEASE_PUBLIC_KEY_SIZE], sig[RELEASE_SIGNATURE_SIZE];
    ASSERT_TRUE(public_key(key));
    // Here sig is a true array, so sizeof gives its full length.
    ASSERT_TRUE(hex_decode(read_text(dir_ / "sig"), sig, sizeof sig));
    const auto* p = reinterpret_cast<const uint8_t*>(PROGRAM.data());
    EXPECT_TRUE(release_verify(key, {41, 4, "Linux64", "SSE2"}, p, PROGRAM.size(), sig));
    // The signature was made for 41.4, so the same program offered as 41.5 must fail; otherwise an
    // old program could be passed off as a newer one.
    EXPECT_FALSE(release_verify(key, {41, 5, "Linux64", "SSE2"}, p, PROGRAM.size(), sig));
    EXPECT_FALSE(release_verify(key, {41, 4, "Windows32", "SSE"}, p, PROGRAM.size(), sig));
}

TEST_F(Releases, BadArgumentsAreRefused) {
    // Status 2 stands for a command line of the wrong form (no action, a missing or unknown
    // option), and 1 for a well-formed one whose value or file is refused. In "41.256" it is the
    // second number that goes over 255.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"no action", {"release"}, 2},
        {"unknown action", {"release", "publish"}, 2},
        {"keygen with one file", {"release", "keygen", dir_ / "x"}, 2},
        {"sign without --out", {"release", "sign", "--key", dir_ / "sec", "--version", "41.4", "--architecture",
                                "Linux64", "--instruction-set", "SSE2", "--program", dir_ / "prog"}, 2},
        {"an unknown option", {"release", "add", "--version", "41.4", "--architecture", "Linux64", "--instruction-set",
                               "SSE2", "--program", dir_ / "prog", "--signature", dir_ / "sig", "--force", "1"}, 2},
        {"a version of one number", {"release", "sign", "--key", dir_ / "sec", "--version", "41", "--architecture",
                                     "Linux64", "--instruction-set", "SSE2", "--program", dir_ / "prog", "--out",
                                     dir_ / "sig"}, 1},
        {"a version above 255", {"release", "sign", "--key", dir_ / "sec", "--version", "41.256", "--architecture",
                                 "Linux64", "--instruction-set", "SSE2", "--program", dir_ / "prog", "--out",
                                 dir_ / "sig"}, 1},
        {"an architecture with a slash", {"release", "sign", "--key", dir_ / "sec", "--version", "41.4",
                                          "--architecture", "../x", "--instruction-set", "SSE2", "--program",
                                          dir_ / "prog", "--out", dir_ / "sig"}, 1},
        {"the public key as secret key", {"release", "sign", "--key", dir_ / "pub", "--version", "41.4",
                                          "--architecture", "Linux64", "--instruction-set", "SSE2", "--program",
                                          dir_ / "prog", "--out", dir_ / "sig"}, 1},
        {"a missing program", {"release", "sign", "--key", dir_ / "sec", "--version", "41.4", "--architecture",
                               "Linux64", "--instruction-set", "SSE2", "--program", dir_ / "none", "--out",
                               dir_ / "sig"}, 1},
        {"a signature that is not one", {"release", "add", "--version", "41.4", "--architecture", "Linux64",
                                         "--instruction-set", "SSE2", "--program", dir_ / "prog", "--signature",
                                         dir_ / "pub", "--data", data_}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandResult r = server_command(dir_, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    // The refused sign commands were given this output path, so none of them may have left a file,
    // not even an empty one.
    EXPECT_FALSE(file_exists(dir_ / "sig"));
    EXPECT_FALSE(file_exists(data_ + "/releases"));
}

TEST_F(Releases, ServiceAnswersTheUpdatersRequests) {
    ASSERT_TRUE(server_.start(data_, dir_ / "server.log")) << server_.log();
    // With nothing published there is no version to name, and the answer is 404, not an empty 200.
    EXPECT_EQ(get("/Update.api?Action=CheckVersion").status, 404);
    EXPECT_EQ(get("/Update.api?Action=Download&Architecture=Linux64&InstructionSet=SSE2").status, 404);

    // Published while the service runs: the next request sees it.
    publish("41.4", "Linux64", "SSE2");
    RawAnswer check = get("/Update.api?Action=CheckVersion");
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "41.4");

    RawAnswer download = get("/Update.api?Action=Download&Architecture=Linux64&InstructionSet=SSE2");
    ASSERT_EQ(download.status, 200);
    std::vector<uint8_t> program;
    // The download is the packed form and has to be unpacked before it can be compared or
    // verified.
    ASSERT_EQ(update_unpack(reinterpret_cast<const uint8_t*>(download.body.data()), download.body.size(), program,
                            nullptr),
              UPDATE_PAYLOAD_OK);
    EXPECT_EQ(std::string(program.begin(), program.end()), PROGRAM);

    RawAnswer signature = get("/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2");
    ASSERT_EQ(signature.status, 200);
    uint8_t key[RELEASE_PUBLIC_KEY_SIZE], sig[RELEASE_SIGNATURE_SIZE];
    ASSERT_TRUE(public_key(key));
    ASSERT_TRUE(hex_decode(signature.body, sig, sizeof sig));
    // The same steps as an updater takes: the served signature is checked against the unpacked
    // bytes with the public key.
    EXPECT_TRUE(release_verify(key, {41, 4, "Linux64", "SSE2"}, program.data(), program.size(), sig));

    // An unpublished architecture or instruction set, missing parameters and an unknown action all
    // give the same 404. "..%2Freleases" decodes to "../releases", which must match no release
    // either.
    for (const char* path : {"/Update.api?Action=Download&Architecture=Windows32&InstructionSet=SSE",
                             "/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=AVX",
                             "/Update.api?Action=Download&Architecture=..%2Freleases&InstructionSet=SSE2",
                             "/Update.api?Action=Download", "/Update.api?Action=Erase", "/Update.api"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(path).status, 404);
    }

    // The newest of all architectures; a later release replaces the earlier one.
    publish("42.0", "Windows32", "SSE");
    // CheckVersion names no architecture, so 42.0 for Windows32 is the answer even to a Linux64
    // client, whose own release is still 41.4.
    EXPECT_EQ(get("/Update.api?Action=CheckVersion").body, "42.0");
    // The parts of a version are numbers, so 41.10 comes after 41.4 (10 against 4), though it
    // would sort before it as text.
    publish("41.10", "Linux64", "SSE2");
    // Comparing with the file that publish() wrote shows that the signature of 41.4 is no longer
    // served.
    EXPECT_EQ(get("/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2").body,
              read_text(dir_ / "41.10Linux64.sig"));
}

}  // namespace
