// tevrin-cli run: options, scene input, the frames, and the outputs. Everything that
// can be wrong with the input is found before the first output is opened, and the
// outputs appear only when all of them have been written.
#include "tools/cli/run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/ppm.h"
#include "render/glow.h"
#include "render/world_pass.h"
#include "sim/air.h"
#include "sim/elements.h"
#include "sim/rng.h"
#include "sim/world.h"
#include "store/save.h"
#include "store/safe_file.h"
#include "store/save_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/controls.h"
#include "tools/cli/json_in.h"
#include "tools/cli/options.h"
#include "tools/cli/output_files.h"
#include "tools/cli/scene_read.h"
#include "tools/cli/scene_write.h"

namespace {

struct RunSettings {
    std::string scene_path;  // scene to start from; "" none, "-" standard input
    int frames = 1;          // passes to run
    uint64_t seed = RNG_DEFAULT_SEED;
    int mode = -1;                        // display mode; -1: the scene's, else the default
    std::string out_scene_path;           // "" none, "-" standard output
    std::string ppm_path;                 // "" none
    std::string save_path;                // save to open before the scene; "" none
    std::string out_save_path;            // write the whole world as a save; "" none
    std::vector<ControlChange> controls;  // stick-figure control words by frame, in order
};

bool set_frames(RunSettings& s, const char* v, std::string& e) {
    int64_t n = 0;
    if (!option_int(v, 0, INT32_MAX, n, e)) return false;
    s.frames = static_cast<int>(n);
    return true;
}

bool set_mode(RunSettings& s, const char* v, std::string& e) {
    int64_t n = 0;
    if (!option_int(v, 0, DISPLAY_MODE_COUNT - 1, n, e)) return false;
    s.mode = static_cast<int>(n);
    return true;
}

// A file name; "-" means a standard stream where `stream_ok` allows it.
bool set_path(std::string& path, const char* v, bool stream_ok, std::string& e) {
    if (!*v)
        e = "needs a file name";
    else if (!stream_ok && std::strcmp(v, "-") == 0)
        e = "needs a file name (\"-\" is not supported here)";
    else
        path = v;
    return e.empty();
}

bool set_controls(RunSettings& s, const char* v, std::string& e) { return parse_controls(v, s.controls, e); }

// One row per option; --help lists them in this order.
const Option<RunSettings> RUN_OPTIONS[] = {
    {"--scene", "IN.json", "start from this scene (\"-\": standard input)",
     [](RunSettings& s, const char* v, std::string& e) { return set_path(s.scene_path, v, true, e); }},
    {"--frames", "N", "run N frames (default 1; 0 allowed)", set_frames},
    {"--seed", "S", "seed of the random generator (default: the program's fixed seed)",
     [](RunSettings& s, const char* v, std::string& e) { return option_u64(v, s.seed, e); }},
    {"--mode", "M", "display mode 0..6 (default: the scene's, else 3)", set_mode},
    {"--out-scene", "OUT.json", "write the world as a scene at the end (\"-\": standard output)",
     [](RunSettings& s, const char* v, std::string& e) { return set_path(s.out_scene_path, v, true, e); }},
    {"--ppm", "OUT.ppm", "write the world area of the last frame as a binary PPM",
     [](RunSettings& s, const char* v, std::string& e) { return set_path(s.ppm_path, v, false, e); }},
    {"--save", "IN", "open this save first (replacing the world), then apply the scene",
     [](RunSettings& s, const char* v, std::string& e) { return set_path(s.save_path, v, false, e); }},
    {"--out-save", "OUT", "write the whole world as a save at the end",
     [](RunSettings& s, const char* v, std::string& e) { return set_path(s.out_save_path, v, false, e); }},
    {"--controls", "F:BITS,...",
     "steer the stick figure: control word BITS (1 left, 2 right, 4 jump, 8 use) from frame F on",
     set_controls},
};

uint32_t framebuffer[SCREEN_W * SCREEN_H];  // the offscreen drawing target

int failure(const std::string& message) {
    print_error(message);
    return 1;
}

// The file outputs asked for, in the order they are written.
std::vector<std::string> output_paths(const RunSettings& s) {
    std::vector<std::string> paths;
    if (!s.out_scene_path.empty() && s.out_scene_path != "-") paths.push_back(s.out_scene_path);
    if (!s.ppm_path.empty()) paths.push_back(s.ppm_path);
    if (!s.out_save_path.empty()) paths.push_back(s.out_save_path);
    return paths;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Writes the asked outputs; all file outputs or none.
int write_outputs(const RunSettings& s) {
    const std::string text = s.out_scene_path.empty() ? std::string() : scene_json(s.frames);
    std::vector<FileOutput> files;
    if (!s.out_scene_path.empty() && s.out_scene_path != "-") files.push_back({s.out_scene_path, bytes_of(text)});
    if (!s.ppm_path.empty()) files.push_back({s.ppm_path, ppm_encode(framebuffer, SIM_W, SIM_H, SCREEN_W)});
    if (!s.out_save_path.empty()) {
        std::vector<uint8_t> bytes = save_encode(0, 0, SIM_W, SIM_H);
        if (bytes.empty()) return failure("cannot encode the world as a save");
        files.push_back({s.out_save_path, std::move(bytes)});
    }
    std::string error;
    if (!outputs_write(files, error)) return failure(error);
    if (s.out_scene_path == "-") {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            return failure("cannot write the scene to standard output");
    }
    return 0;
}

}  // namespace

void runner_start(uint64_t seed) {
    world_reset();
    count_menu_sections();
    air_init_kernel();
    init_glow_kernel();
    persist_tick = 0;
    rng_seed(seed);
}

int cmd_run(const Args& args) {
    RunSettings s;
    std::string error;
    switch (parse_options<RunSettings>(args, RUN_OPTIONS, s, error)) {
        case OPTIONS_HELP:
            print_options<RunSettings>("run [OPTIONS]", RUN_OPTIONS);
            return 0;
        case OPTIONS_BAD:
            return usage_error("run: " + error + " (see tevrin-cli run --help)");
        case OPTIONS_OK:
            break;
    }
    if (!outputs_check(output_paths(s), error)) return usage_error("run: " + error);

    Json scene;
    if (!s.scene_path.empty()) {
        std::string text;
        if (!read_file(s.scene_path, text, error)) return usage_error(error);
        if (!json_parse(text, scene, error)) return usage_error(s.scene_path + ": " + error);
    }
    runner_start(s.seed);
    if (!s.save_path.empty()) {
        int result = save_load_file(s.save_path.c_str());
        if (result != SAVE_OK) return store_input_error(s.save_path, save_result_text(result));
    }
    if (!s.scene_path.empty() && !scene_apply(scene, error)) return usage_error(s.scene_path + ": " + error);
    scene = Json();  // the document can be large; the world holds it all now
    if (s.mode >= 0) display_mode = s.mode;

    std::memset(framebuffer, 0, sizeof framebuffer);
    size_t next_control = 0;
    for (int frame = 0; frame < s.frames; ++frame) {
        if (next_control < s.controls.size() && s.controls[next_control].frame == frame)
            apply_control(s.controls[next_control++].bits);
        world_pass(framebuffer);
    }
    return write_outputs(s);
}
