// The service's data folder: where it is by default, creating it, and the lock that
// keeps a second server off the same folder.
#pragma once

#include <string>

constexpr const char* DATABASE_FILE = "tevrin-server.db";
constexpr const char* LOCK_FILE = "tevrin-server.lock";

// $XDG_DATA_HOME/tevrin-server, else $HOME/.local/share/tevrin-server.
std::string default_data_folder();

// Creates the folder (and its parents) when missing. False with a reason in `error`.
bool make_data_folder(const std::string& folder, std::string& error);

// Takes the folder's lock for the life of the process. Returns the lock's file
// descriptor, or -1 with a reason (another server holds it) in `error`.
int lock_data_folder(const std::string& folder, std::string& error);
