// Name tables of tevrin-cli: wall codes and the tool names beyond the elements.
#include "tools/cli/names.h"

#include <iterator>

#include "sim/elements.h"
#include "sim/world.h"

namespace {

struct NamedValue {
    const char* name;
    int value;
};

// Wall codes by name; every code a wall may keep in the map (not the transient mark).
constexpr NamedValue WALL_CODE_NAMES[] = {
    {"WALL_NONE", WALL_NONE},
    {"WALL_SOLID", WALL_SOLID},
    {"WALL_ABSORB", WALL_ABSORB},
    {"WALL_LIQUID", WALL_LIQUID},
    {"WALL_FAN", WALL_FAN},
    {"WALL_STREAM", WALL_STREAM},
    {"WALL_DETECTOR", WALL_DETECTOR},
    {"WALL_ELECTRONIC", WALL_ELECTRONIC},
    {"WALL_CONDUCTIVE", WALL_CONDUCTIVE},
    {"WALL_AIR", WALL_AIR},
    {"WALL_GRANULAR", WALL_GRANULAR},
    {"WALL_CONDUCTOR", WALL_CONDUCTOR},
    {"WALL_EHOLE", WALL_EHOLE},
    {"WALL_GAS", WALL_GAS},
};
static_assert(std::size(WALL_CODE_NAMES) == WALL_GAS + 1);

// Tools that are neither elements nor walls.
constexpr NamedValue OTHER_TOOL_NAMES[] = {
    {"ERASE", NONE}, {"AIR", TOOL_AIR}, {"HEAT", TOOL_HEAT}, {"COOL", TOOL_COOL}, {"VAC", TOOL_VAC},
};

}  // namespace

int element_by_name(std::string_view name) {
    if (name.empty()) return -1;
    for (int id = 0; id < ELEMENT_COUNT; ++id)
        if (name == elements[id].name) return id;
    return -1;
}

int wall_code_by_name(std::string_view name) {
    for (const NamedValue& n : WALL_CODE_NAMES)
        if (name == n.name) return n.value;
    return -1;
}

std::string_view wall_code_name(int code) {
    if (code < 0 || code > WALL_GAS) return "";
    return WALL_CODE_NAMES[code].name;
}

int tool_by_name(std::string_view name) {
    int id = element_by_name(name);
    if (id >= 0) return id;
    for (const NamedValue& n : OTHER_TOOL_NAMES)
        if (name == n.name) return n.value;
    int code = wall_code_by_name(name);
    if (code < 0) return -1;
    for (const WallTool& t : wall_tools)
        if (t.wall_code == code) return t.id;
    return -1;
}

bool is_paint_tool(int id) { return is_element_id(id) || (is_wall_tool_id(id) && id != TOOL_SIGN); }
