// tevrin-cli: the headless side of Tevrin, for users, tests, benchmarks and bug reports.
#include <cstdio>
#include <new>
#include <string>

#include "tools/cli/commands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
    bool own_help;  // the command lists its own options on --help
};

// One row per command; --help lists them in this order.
const Command COMMANDS[] = {
    {"elements", "elements                 print the element, phase, displacement, menu and wall-tool tables as JSON", cmd_elements, false},
    {"run", "run [OPTIONS]            simulate without a window from a scene; write the scene and a picture", cmd_run, true},
    {"info", "info SAVE                print a save's header, section sizes, particles per element and signs as JSON", cmd_info, false},
    {"thumb", "thumb (SAVE | THUMB) [--scale S] OUT.ppm\n                           draw the thumbnail of a save or of a compressed thumbnail file", cmd_thumb, false},
    {"specimen", "specimen OUT.ppm         draw every glyph, sample texts and the menu buttons into a picture", cmd_specimen, false},
    {"bench", "bench [OPTIONS]          time the whole frame on the benchmark scenes: fps, ns per particle, memory", cmd_bench, true},
    {"fetch", "fetch URL [OPTIONS]      one request through the program's HTTP client; a JSON line per answer", cmd_fetch, true},
};

void print_help() {
    std::printf("usage: tevrin-cli COMMAND [OPTIONS]\n\ncommands:\n");
    for (const Command& c : COMMANDS) std::printf("  %s\n", c.usage);
    std::printf("  --help                   show this list\n");
    std::printf("\n'tevrin-cli COMMAND --help' lists the options of a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_help();
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        print_help();
        return 0;
    }
    Args args(argv + 2, argv + argc);
    for (const Command& c : COMMANDS) {
        if (name != c.name) continue;
        if (!c.own_help && args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::printf("usage: tevrin-cli %s\n", c.usage);
            return 0;
        }
        // Allocation failure (a huge scene, say) thrown by the containers and the JSON
        // library ends the command with one line, not an abort.
        try {
            return c.run(args);
        } catch (const std::bad_alloc&) {
            return usage_error(name + ": out of memory");
        }
    }
    return usage_error("unknown command '" + name + "' (see tevrin-cli --help)");
}
