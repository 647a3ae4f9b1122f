// tevrin-cli elements: the compiled-in tables as one JSON object.
#include "tools/cli/commands.h"

int cmd_elements(const Args& args) {
    if (!args.empty()) return usage_error("elements takes no options");
    return 0;
}
