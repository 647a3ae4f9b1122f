// Helpers of the tevrin-cli tests: a private temporary folder, running the program
// itself, and whole-file reads and writes.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with its contents.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tevrin-cli-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

struct CliResult {
    int status;       // exit status, -1 if the program did not exit normally
    std::string out;  // standard output
    std::string err;  // error stream
};

// Runs "tevrin-cli <args>" in the folder (args are passed through the shell as given;
// standard input is empty unless they redirect it).
inline CliResult run_cli(const TempFolder& dir, const std::string& args) {
    std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string command =
        "cd '" + dir.path.string() + "' && '" TEVRIN_CLI_PATH "' " + args + " >'" + out + "' 2>'" + err + "'";
    if (args.find('<') == std::string::npos) command += " </dev/null";
    int raw = std::system(command.c_str());
    CliResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}
