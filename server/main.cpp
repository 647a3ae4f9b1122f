// tevrin-server: the online save service of Tevrin. See commands.h.
#include <cstdio>
#include <cstring>

#include "server/commands.h"
#include "server/release_commands.h"

// Each handler gets the arguments after its own word: `release sign --key k` reaches cmd_release
// with argc 3 and argv[0] "sign". Help asked for goes to standard output with 0, wrong usage to
// standard error with 2.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) return cmd_serve(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "user") == 0) return cmd_user(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "release") == 0) return cmd_release(argc - 2, argv + 2);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
}
