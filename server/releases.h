// The releases of the program that the service offers to the updater: one file per
// architecture and instruction set in the folder "releases" of the data folder,
// "ARCH-SET.release", holding
//
//   "Tevrin release file\n" MAJOR "." MINOR "\n" SIGNATURE (128 hex digits) "\n" PAYLOAD
//
// where PAYLOAD is the download exactly as the updater takes it (magic, length, bzip2
// stream of the program). A release is written whole to a temporary file and renamed
// into place, so a download never sees half of one, and publishing needs no database
// and may happen while the service runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* RELEASES_FOLDER = "releases";
// The preferences file keeps each version number in one byte.
constexpr int RELEASE_NUMBER_MAX = 255;

struct Release {
    int major = 0;
    int minor = 0;
    std::string signature;         // 128 lowercase hex digits
    std::vector<uint8_t> payload;  // empty when only the head was read
};

// Results of release_load.
constexpr int RELEASE_FOUND = 0;
constexpr int RELEASE_NONE = 1;     // nothing published for that architecture
constexpr int RELEASE_DAMAGED = 2;  // a file that is not a release, or cannot be read

// "MAJOR.MINOR", both 0..RELEASE_NUMBER_MAX in plain digits, and nothing else.
bool parse_release_version(std::string_view text, int& major, int& minor);

// Publishes a release (replacing the one of that architecture). False with a reason.
bool release_store(const std::string& data_folder, std::string_view architecture, std::string_view instruction_set,
                   const Release& release, std::string& error);

// The release of an architecture; with_payload false reads only its version and
// signature. The words must be valid release words (else RELEASE_NONE).
int release_load(const std::string& data_folder, std::string_view architecture, std::string_view instruction_set,
                 bool with_payload, Release& release);

// The newest version published for any architecture; false when there is none.
bool release_newest(const std::string& data_folder, int& major, int& minor);
