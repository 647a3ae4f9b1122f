// The releases of the program that the service offers to the updater, one per
// architecture and instruction set, kept in the storage: every instance on one database
// offers the same ones, and publishing (`release add`) may happen while they run. The
// payload is the download exactly as the updater takes it (magic, length, bzip2 stream
// of the program).
//
// An older service kept each release as a file "releases/ARCH-SET.release" in its data
// folder, holding
//
//   "Tevrin release file\n" MAJOR "." MINOR "\n" SIGNATURE (128 hex digits) "\n" PAYLOAD
//
// release_import_folder moves such files into the storage when the service starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage.h"

constexpr const char* RELEASES_FOLDER = "releases";
// What the folder is renamed to once its files are in the storage.
constexpr const char* RELEASES_IMPORTED_FOLDER = "releases.imported";
// The preferences file keeps each version number in one byte.
constexpr int RELEASE_NUMBER_MAX = 255;

// Results of release_load and release_newest_version.
constexpr int RELEASE_FOUND = 0;
constexpr int RELEASE_NONE = 1;    // nothing published for that architecture
constexpr int RELEASE_FAILED = 2;  // the storage failed

// "MAJOR.MINOR", both 0..RELEASE_NUMBER_MAX in plain digits, and nothing else.
bool parse_release_version(std::string_view text, int& major, int& minor);

// Publishes a release (replacing the one of that architecture). False with a reason.
bool release_store(Storage& storage, std::string_view architecture, std::string_view instruction_set,
                   const Release& release, std::string& error);

// The release of an architecture; with_payload false reads only its version and
// signature. The words must be valid release words (else RELEASE_NONE).
int release_load(Storage& storage, std::string_view architecture, std::string_view instruction_set,
                 bool with_payload, Release& release);

// The newest version published for any architecture.
int release_newest_version(Storage& storage, int& major, int& minor);

// Takes the release files of the data folder's "releases" folder into the storage (each
// unless the storage has the same or a newer version for its architecture), then
// renames the folder RELEASES_IMPORTED_FOLDER, so that it is read once and its files are
// kept. One line per step in `report`. False when a release could not be stored (the
// folder is then left, to be read again at the next start).
bool release_import_folder(Storage& storage, const std::string& data_folder, std::vector<std::string>& report);
