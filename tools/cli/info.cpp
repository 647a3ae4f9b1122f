// tevrin-cli info SAVE: a save's header fields, section sizes, particle counts per
// element and signs as one JSON object.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "gfx/cp1251.h"
#include "sim/elements.h"
#include "store/save_file.h"
#include "store/save_info.h"
#include "tools/cli/commands.h"

// Reads the file, has save_inspect fill a SaveInfo and turns that into JSON. Both failures return
// before anything is printed, so standard output holds either a complete object or nothing from
// here.
int cmd_info(const Args& args) {
    if (args.size() != 1 || args[0].starts_with("-")) return usage_error("usage: tevrin-cli info SAVE");
    const std::string& path = args[0];
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path.c_str(), bytes))
        return store_input_error(path, save_result_text(SAVE_UNREADABLE_FILE));
    SaveInfo info;
    int result = save_inspect(bytes.data(), bytes.size(), info);
    if (result != SAVE_OK) return store_input_error(path, save_result_text(result));

    // The ordered variant keeps keys as inserted, so the statements below set the printed order;
    // the plain json type would sort them.
    nlohmann::ordered_json out;
    out["file"] = path;
    out["length"] = bytes.size();
    out["header"] = {
        {"magic", "fuC"},
        {"compat_mode", info.compat_byte},
        {"version", info.version},
        {"cell_size", info.cell_size},
        {"width_cells", info.bw},
        {"height_cells", info.bh},
        {"body_length", info.body_length},
    };
    // Sizes are stored in cells of 4 by 4 pixels: 100 cells across give a width of 400.
    out["width"] = info.bw * 4;
    out["height"] = info.bh * 4;
    out["compressed_length"] = info.compressed_length;
    out["temperatures"] = info.temperatures;
    out["sections"] = {
        {"walls", info.walls},
        {"fan_vx", info.fan_vx},
        {"fan_vy", info.fan_vy},
        {"types", info.types},
        {"velocities", info.velocities},
        {"life", info.life},
        {"temperature", info.temperature},
        {"carried_type", info.carried_type},
        {"signs", info.signs},
    };
    out["wall_cells"] = info.wall_cells;
    out["particles"] = info.particle_count;
    // Made an object explicitly, because a default value is null: a save without particles prints
    // {} here. The signs below start as an array for the same reason and print [].
    nlohmann::ordered_json per_element = nlohmann::ordered_json::object();
    // Starts at 1, so id 0 is not listed, and elements with no particles are left out.
    for (int t = 1; t < ELEMENT_COUNT; ++t)
        if (info.per_element[t]) per_element[elements[t].name] = info.per_element[t];
    out["elements"] = per_element;
    nlohmann::ordered_json signs = nlohmann::ordered_json::array();
    // The braced pairs become one object per sign, with its text converted since JSON needs UTF-8.
    for (const SaveSignInfo& s : info.sign_list)
        signs.push_back({{"x", s.x}, {"y", s.y}, {"justify", s.justify}, {"text", cp1251_to_utf8(s.text)}});
    out["signs"] = signs;
    // Replace rather than throw on a file name that is not UTF-8.
    std::printf("%s\n", out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return 0;
}
