// The release commands (see server/release_commands.h).
#include "server/release_commands.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "online/update_payload.h"
#include "online/update_signature.h"
#include "server/data_folder.h"
#include "server/releases.h"
#include "server/storage.h"
#include "store/safe_file.h"

namespace {

// Caps both the key file and the signature file, which hold one short line of hex.
constexpr std::size_t KEY_FILE_MAX = 4096;

// Returns the exit status 1 so that a command can print and leave in one statement; usage() does
// the same with 2.
int fail(const std::string& message) {
    std::fprintf(stderr, "tevrin-server: %s\n", message.c_str());
    return 1;
}

int usage() {
    std::fputs("usage:\n" RELEASE_USAGE_LINES, stderr);
    return 2;
}

// "--name value" pairs, each name one of `allowed` and given once; false otherwise.
bool read_pairs(int argc, char** argv, const std::vector<std::string>& allowed,
                std::map<std::string, std::string>& values) {
    // Steps over name and value together. A value is taken as it stands, even one starting with
    // "--": `--key --out` stores "--out" as the key's path. A name at the end without a value, a
    // repeated name or an unknown one fails.
    for (int i = 0; i < argc; i += 2) {
        const std::string name = argv[i];
        bool known = false;
        for (const std::string& a : allowed) known |= a == name;
        if (!known || i + 1 >= argc || values.count(name)) return false;
        values[name] = argv[i + 1];
    }
    return true;
}

// Looks only for presence, so an empty value passes. It must succeed before v.at() in
// read_release_id, which throws for a missing name.
bool has_all(const std::map<std::string, std::string>& values, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (!values.count(n)) return false;
    return true;
}

// Reads a file the user named; false with a message printed.
bool read_user_file(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes, const char* what) {
    const int rc = file_read(path.c_str(), bytes, limit, PATH_USER);
    if (rc == FILE_OK) return true;
    fail(std::string("cannot read the ") + what + " '" + path + "': " + file_result_text(rc));
    return false;
}

// A view into `bytes`, good only until that vector changes or is wiped.
std::string_view text_of(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The release a sign or add command names; false with a message printed.
bool read_release_id(const std::map<std::string, std::string>& v, ReleaseId& id) {
    if (!parse_release_version(v.at("--version"), id.major, id.minor)) {
        fail("the version is MAJOR.MINOR with numbers 0 to 255, not '" + v.at("--version") + "'");
        return false;
    }
    id.architecture = v.at("--architecture");
    id.instruction_set = v.at("--instruction-set");
    if (!release_word_valid(id.architecture) || !release_word_valid(id.instruction_set)) {
        fail("an architecture or instruction set is 1 to 32 letters, digits or _");
        return false;
    }
    return true;
}

// A new file only the owner may read, written and flushed; false when the name exists.
bool write_secret(const std::string& path, const std::string& text) {
    // The mode is given at creation, so there is no moment when others could open the file. O_EXCL
    // also refuses a name that is a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    // close stands first so that it runs even when the write failed; the other way round, && would
    // skip it and leak the descriptor.
    ok = close(fd) == 0 && ok;
    // Reached only for a file this call created, since O_EXCL stopped at an existing one, so it
    // cannot delete an older key.
    if (!ok) unlink(path.c_str());
    return ok;
}

int keygen(int argc, char** argv) {
    if (argc != 2) return usage();
    const std::string public_file = argv[0], secret_file = argv[1];
    // Tested before a key is made. Every result but FILE_ABSENT stops here, and WRITE_NO_REPLACE
    // below still covers a file that appears in the meantime.
    if (file_probe(public_file.c_str(), PATH_USER) != FILE_ABSENT)
        return fail("'" + public_file + "' exists; a key is never overwritten");
    uint8_t pub[RELEASE_PUBLIC_KEY_SIZE], sec[RELEASE_SECRET_KEY_SIZE];
    if (!release_keygen(pub, sec)) return fail("cannot start libsodium");
    std::string secret_text = hex_encode(sec, sizeof sec) + "\n";
    sodium_memzero(sec, sizeof sec);
    // The result is kept in a variable so that the hex text is wiped before either outcome
    // returns.
    const bool secret_written = write_secret(secret_file, secret_text);
    sodium_memzero(secret_text.data(), secret_text.size());
    if (!secret_written) return fail("cannot create '" + secret_file + "' (a key is never overwritten)");
    const std::string public_text = hex_encode(pub, sizeof pub) + "\n";
    if (file_write(public_file.c_str(), public_text.data(), public_text.size(), PATH_USER, WRITE_NO_REPLACE) != FILE_OK) {
        // The secret key is written first; without its public half it is removed again, so a
        // failed run leaves no half pair and can be repeated with the same names.
        unlink(secret_file.c_str());
        return fail("cannot write '" + public_file + "'");
    }
    std::fprintf(stderr, "tevrin-server: public key %s (TEVRIN_RELEASE_PUBLIC_KEY) in %s, secret key in %s\n",
                 public_text.substr(0, 64).c_str(), public_file.c_str(), secret_file.c_str());
    return 0;
}

int sign(int argc, char** argv) {
    const std::vector<std::string> names = {"--key",     "--version", "--architecture", "--instruction-set",
                                            "--program", "--out"};
    std::map<std::string, std::string> v;
    // The same list serves as allowed and required: `sign` has no optional arguments.
    if (!read_pairs(argc, argv, names, v) || !has_all(v, names)) return usage();
    ReleaseId id;
    if (!read_release_id(v, id)) return 1;
    std::vector<uint8_t> key_text, program;
    if (!read_user_file(v["--key"], KEY_FILE_MAX, key_text, "secret key")) return 1;
    uint8_t sec[RELEASE_SECRET_KEY_SIZE];
    const bool key_read = hex_decode(text_of(key_text), sec, sizeof sec);
    // Wiped before the result of the decoding is looked at, so a file that is not a key is cleared
    // from memory too.
    sodium_memzero(key_text.data(), key_text.size());
    if (!key_read) return fail("'" + v["--key"] + "' is not a secret key of 'release keygen'");
    if (!read_user_file(v["--program"], UPDATE_MAX_PROGRAM, program, "program")) return 1;
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    // Works on the program as read from disk. `add` must therefore be given the same uncompressed
    // file, with the same version, architecture and instruction set.
    const bool signed_ok = release_sign(sec, id, program.data(), program.size(), sig);
    // The key has done its work once the signature is made, so it is wiped before a failure can
    // return.
    sodium_memzero(sec, sizeof sec);
    if (!signed_ok) return fail("cannot sign");
    const std::string text = hex_encode(sig, sizeof sig) + "\n";
    const int rc = file_write(v["--out"].c_str(), text.data(), text.size(), PATH_USER);
    if (rc != FILE_OK) return fail("cannot write '" + v["--out"] + "': " + file_result_text(rc));
    std::fprintf(stderr, "tevrin-server: signed %d.%d for %s/%s into %s\n", id.major, id.minor,
                 std::string(id.architecture).c_str(), std::string(id.instruction_set).c_str(), v["--out"].c_str());
    return 0;
}

int add(int argc, char** argv) {
    const std::vector<std::string> required = {"--version", "--architecture", "--instruction-set", "--program",
                                               "--signature"};
    // The required names are allowed too; only --data and --db may be left out.
    std::vector<std::string> allowed = required;
    allowed.push_back("--data");
    allowed.push_back("--db");
    std::map<std::string, std::string> v;
    if (!read_pairs(argc, argv, allowed, v) || !has_all(v, required)) return usage();
    ReleaseId id;
    if (!read_release_id(v, id)) return 1;
    const std::string data = v.count("--data") ? v["--data"] : default_data_folder();
    // An empty --db counts the same as none: the release then goes to the data folder.
    const std::string db = v.count("--db") ? v["--db"] : "";
    std::vector<uint8_t> signature_text, program;
    if (!read_user_file(v["--signature"], KEY_FILE_MAX, signature_text, "signature")) return 1;
    uint8_t sig[RELEASE_SIGNATURE_SIZE];
    if (!hex_decode(text_of(signature_text), sig, sizeof sig))
        return fail("'" + v["--signature"] + "' is not a signature of 'release sign'");
    if (!read_user_file(v["--program"], UPDATE_MAX_PROGRAM, program, "program")) return 1;
    // A file of zero bytes reads without error, so it needs its own test.
    if (program.empty()) return fail("the program file is empty");

    Release release;
    release.major = id.major;
    release.minor = id.minor;
    // Encoded again from the decoded bytes, so what is stored does not depend on how the signature
    // file was laid out, such as its final newline.
    release.signature = hex_encode(sig, sizeof sig);
    // Compression comes after signing: the signature belongs to the program's original bytes, not
    // to this payload.
    if (!update_pack(program.data(), program.size(), release.payload)) return fail("cannot compress the program");
    std::string error;
    // The folder is made only when no database is named. By now both files have been read and the
    // program packed, so a bad argument or file leaves no new folder behind.
    if (db.empty() && !make_data_folder(data, error)) return fail(error);
    std::unique_ptr<Storage> storage = storage_open(db, data, error);
    // The order matters: a null storage stops the test before it is dereferenced, and `error` then
    // holds the reason from whichever step failed.
    if (!storage || !release_store(*storage, id.architecture, id.instruction_set, release, error)) return fail(error);
    // The connection string is not printed: it may hold a password.
    std::fprintf(stderr, "tevrin-server: published %d.%d for %s/%s (%zu bytes, %zu compressed) in %s\n", id.major,
                 id.minor, std::string(id.architecture).c_str(), std::string(id.instruction_set).c_str(),
                 program.size(), release.payload.size(), db.empty() ? data.c_str() : "the PostgreSQL database");
    return 0;
}

}  // namespace

// argv[0] is the word after `release`, and each command gets what follows it. The exit status is 0
// when done, 1 when a step failed and 2 for wrong usage.
int cmd_release(int argc, char** argv) {
    if (argc < 1) return usage();
    const std::string what = argv[0];
    if (what == "keygen") return keygen(argc - 1, argv + 1);
    if (what == "sign") return sign(argc - 1, argv + 1);
    if (what == "add") return add(argc - 1, argv + 1);
    return usage();
}
