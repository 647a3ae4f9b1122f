// Files on disk, read and written so that nothing outside can steer them and nothing
// half-done is ever left in place.
//
// Reading opens without following a link and without waiting (a FIFO or a device is
// never opened for real), takes regular files only and stops at a size limit.
// Writing goes to a temporary file beside the target, which is flushed to disk and then
// renamed over it: a crash or a kill at any moment leaves the old file or the new one,
// never a mix. A target that exists but is not a regular file (a link, FIFO, device,
// socket or folder) is refused and left alone.
//
// Paths come in two kinds. A data-folder path is relative to the working directory (the
// program's data folder) and every folder on the way must be a real folder, not a link,
// so such a path can never lead out of the data folder. A user path is a name the user
// gave on a command line: its folders are taken as the system resolves them, and only
// the file itself must not be a link.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum FileResult {
    FILE_OK = 0,
    FILE_ABSENT,       // no file of that name (or a folder on the way is missing)
    FILE_NOT_REGULAR,  // a link, FIFO, device, socket or folder stands where a file belongs
    FILE_TOO_LARGE,    // larger than the limit asked for
    FILE_EXISTS,       // a write that must not replace found the name taken
    FILE_NO_MEMORY,    // the bytes did not fit into memory
    FILE_FAILED,       // the system refused to read or write (errno says why)
};

enum PathKind {
    PATH_DATA,  // relative, inside the data folder; no link anywhere on the way
    PATH_USER,  // a name the user gave; folders resolved as usual, the file itself no link
};

enum WriteMode {
    WRITE_REPLACE,     // an existing regular file of the name is replaced
    WRITE_NO_REPLACE,  // an existing name of any kind is kept and FILE_EXISTS returned
};

// A short English text for a result, for messages ("not a regular file").
const char* file_result_text(int result);

// Reads the whole regular file into `bytes` (cleared first). Returns a FileResult;
// `bytes` is empty unless FILE_OK.
int file_read(const char* path, std::vector<uint8_t>& bytes, std::size_t limit, PathKind kind);

// Reads an input stream the user pointed at (standard input, a pipe or any file) to its
// end or up to `limit` bytes; more is FILE_TOO_LARGE. Blocks as the stream does.
int stream_read(int fd, std::string& text, std::size_t limit);

// Reads a file the user named as input: links are followed and pipes or devices read
// as streams (the user chose them), but never more than `limit` bytes.
int input_read(const char* path, std::string& text, std::size_t limit);
int input_read(const char* path, std::vector<uint8_t>& bytes, std::size_t limit);

// What stands at `path`: FILE_OK for a regular file, FILE_ABSENT for nothing,
// FILE_NOT_REGULAR for anything else. Never follows the file itself if it is a link.
int file_probe(const char* path, PathKind kind);

// Writes the bytes to the file as described at the top. Returns a FileResult.
int file_write(const char* path, const void* data, std::size_t size, PathKind kind,
               WriteMode mode = WRITE_REPLACE);
int file_write(const char* path, const std::vector<uint8_t>& bytes, PathKind kind,
               WriteMode mode = WRITE_REPLACE);

// Removes a regular file (a link or anything else of that name is left alone).
int file_remove(const char* path, PathKind kind);

// Makes a folder (an existing real folder is fine; a link of that name is refused).
int folder_make(const char* path, PathKind kind);

// One file of a set written together.
struct FileOutput {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Writes every file of the set or none: each goes to its temporary file first; only
// when all are on disk are they renamed into place, and a rename that fails puts back
// the files already replaced. On failure `failed` is the path that could not be
// written. Returns a FileResult.
int files_write_all(const std::vector<FileOutput>& outputs, PathKind kind, std::string& failed);

// True when two names lead to the same file, existing or not ("a" and "./a", two hard
// links of one file). Names whose folder cannot be opened compare by their text.
bool files_same(const char* a, const char* b, PathKind kind);

// The system's write call, for tests: a slow or stopping write makes a kill in the
// middle of a write reproducible.
extern ssize_t (*file_write_call)(int fd, const void* data, std::size_t size);
