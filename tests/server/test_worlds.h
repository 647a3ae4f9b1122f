// Saves and thumbnails for uploads, made the way the program makes them: the save by
// "tevrin-cli run --out-save" from a benchmark scene, the thumbnail by thumb_encode of
// the world that save loads into.
#pragma once

#include <string>

#include "cli_support.h"
#include "store/save.h"
#include "store/thumb.h"

struct TestWorld {
    std::string save;
    std::string thumb;
};

// Scenes: 0 sand pile, 1 water box, 2 mixed. Made once per test program.
inline const TestWorld& test_world(int which) {
    static TestWorld worlds[3];
    static const char* const SCENES[3] = {"sand_pile", "water_box", "mixed"};
    TestWorld& w = worlds[which];
    if (w.save.empty()) {
        TempFolder dir;
        std::string scene = std::string(TEVRIN_SOURCE_DIR) + "/bench/scenes/" + SCENES[which] + ".json";
        CliResult r = run_cli(dir, "run --scene '" + scene + "' --frames 0 --out-save world.bin");
        if (r.status != 0) return w;
        w.save = read_text(dir / "world.bin");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(w.save.data());
        if (save_decode(bytes, w.save.size(), 1, 0, 0) != SAVE_OK) return w;
        std::vector<uint8_t> thumb = thumb_encode(true);
        w.thumb.assign(thumb.begin(), thumb.end());
    }
    return w;
}
