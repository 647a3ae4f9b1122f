// Output files that appear only when all of them have been written: each is written
// to a fresh temporary file beside its target and renamed into place at the end, so
// that a failed run leaves neither half-written files nor damaged old ones.
#pragma once

#include <string>

struct PendingFile {
    std::string path;       // where the file goes
    std::string temp_path;  // where it is being written; empty when not created
};

// Creates the temporary file beside path. Returns 1, or 0 with error.
int pending_create(PendingFile& f, const std::string& path, std::string& error);
// Writes the whole text into the temporary file. Returns 1, or 0 with error.
int pending_write_text(const PendingFile& f, const std::string& text, std::string& error);
// Renames the temporary file to its path. Returns 1, or 0 with error.
int pending_commit(PendingFile& f, std::string& error);
// Removes the temporary file, if any.
void pending_discard(PendingFile& f);

// Reads a whole file ("-" for standard input). Returns 1, or 0 with error.
int read_file(const std::string& path, std::string& out, std::string& error);
