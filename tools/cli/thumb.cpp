// tevrin-cli thumb (SAVE | THUMB) --scale S OUT.ppm: draws the thumbnail of a save
// (as thumb_encode would build it from the world the save loads into) or of a
// compressed thumbnail file, and writes it as a binary PPM.
#include "store/thumb.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/ppm.h"
#include "sim/world.h"
#include "store/save.h"
#include "store/save_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/output_files.h"

namespace {

constexpr const char* USAGE = "usage: tevrin-cli thumb (SAVE | THUMB) [--scale S] OUT.ppm";

const char* thumb_result_text(int result) {
    switch (result) {
        case THUMB_DAMAGED:
            return "damaged or unreadable thumbnail";
        case THUMB_TOO_NEW:
            return "the thumbnail needs a newer version";
        case THUMB_WRONG_GRID:
            return "the thumbnail has another cell size or grid";
        default:
            return "unknown result";
    }
}

// A whole decimal number in lo..hi.
bool parse_scale(const std::string& text, int& value) {
    // Three digits at most keep v at or below 999, so the sum cannot overflow; signs and spaces
    // fail the digit test, while leading zeros pass ("012" gives 12).
    if (text.empty() || text.size() > 3) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // The upper bound keeps SIM_H / scale at one row or more; value is left untouched on every
    // failure.
    if (v < 1 || v > SIM_H) return false;
    value = v;
    return true;
}

}  // namespace

int cmd_thumb(const Args& args) {
    std::vector<std::string> paths;
    int scale = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scale") {
            if (i + 1 >= args.size() || !parse_scale(args[i + 1], scale))
                return usage_error("--scale takes a whole number from 1 to 384");
            // Steps over the number so that it is not taken for a path; a repeated --scale
            // overrides the earlier one.
            ++i;
        } else if (args[i].starts_with("-") && args[i] != "-") {
            return usage_error("unknown option '" + args[i] + "'; " + USAGE);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) return usage_error(USAGE);
    const std::string& in = paths[0];
    const std::string& out = paths[1];
    std::string error;
    // Checked before the input is read, so a rejected output path ends the command before the
    // world is reset.
    if (!outputs_check({out}, error)) return usage_error(error);

    std::vector<uint8_t> bytes;
    if (!read_file_bytes(in.c_str(), bytes))
        return store_input_error(in, save_result_text(SAVE_UNREADABLE_FILE));
    static uint32_t picture[SCREEN_W * SCREEN_H];
    int result;
    // The size test comes first so that memcmp cannot read past a short file; whatever lacks the
    // magic is tried as a save.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), THUMB_MAGIC, 4) == 0) {
        result = thumb_render(bytes.data(), bytes.size(), true, picture, 0, 0, scale);
        if (result != THUMB_OK) return store_input_error(in, thumb_result_text(result));
    } else {
        // The save is decoded into the global world, which thumb_encode then reads, so these steps
        // must keep their order.
        world_reset();
        result = save_decode(bytes.data(), bytes.size(), 1, 0, 0);
        if (result != SAVE_OK) return store_input_error(in, save_result_text(result));
        // Left uncompressed here, which the false given to thumb_render has to match.
        std::vector<uint8_t> raw = thumb_encode(false);
        if (raw.empty()) return store_input_error(in, "cannot build the thumbnail");
        thumb_render(raw.data(), raw.size(), false, picture, 0, 0, scale);
    }
    // The picture fills only the top left corner of a buffer whose rows are SCREEN_W pixels apart.
    // The division drops the remainder: 384 rows at scale 5 give 76.
    const std::vector<FileOutput> files = {{out, ppm_encode(picture, SIM_W / scale, SIM_H / scale, SCREEN_W)}};
    if (!outputs_write(files, error)) {
        print_error(error);
        return 1;
    }
    return 0;
}
