// tevrin-cli bench: how fast the whole frame runs. For each scene it starts from the
// program's start-up state, applies the scene, runs warm-up frames, then times the
// measured frames of world_pass (air, background, frame step with drawing, glow) on a
// 626 x 424 offscreen framebuffer, one frame at a time. It reports frames per second and
// nanoseconds per live particle and frame, both from the thread's processor time (one
// core, whatever else the machine runs), the frames per second of elapsed time, and the
// process's peak resident memory. The air work of each frame runs on a helper thread
// beside the first part of the frame (sim/air_worker.h); its processor time is not in
// the per-thread figures, the elapsed time includes any wait for it.
//
// --scramble permutes the slots of each scene before the warm-up, as a long session of
// painting and erasing leaves them. After the scenes a last row, "floor", times one
// streaming pass over the particle array and the map (bench_world.h) as often as the
// measured frames: the least any frame must do, so that the ratio of a scene to it can
// be compared across machines.
//
// The built-in scenes are the files under bench/scenes/, compiled in (see CMakeLists.txt)
// so that the command runs from any folder. The live particles are counted before the
// first and after the last measured frame, outside the timed part (a count scans every
// slot, which would disturb the caches between frames); ns/particle uses their mean.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/world_pass.h"
#include "sim/rng.h"
#include "sim/world.h"
#include "tools/cli/bench_world.h"
#include "tools/cli/commands.h"
#include "tools/cli/json_in.h"
#include "tools/cli/options.h"
#include "tools/cli/output_files.h"
#include "tools/cli/run.h"
#include "tools/cli/scene_read.h"
#include "tools/cli/state_hash.h"

namespace {

struct BuiltInScene {
    const char* name;
    const char* text;  // the scene file's JSON
};

// empty, sand_pile (a resting 45-degree pile), water_box (the closed box full of
// water) and mixed (water, oil, gas, fire burning wood, a metal line, walls).
const BuiltInScene BUILT_IN_SCENES[] = {
#include "bench_scenes.inc"
};

struct BenchSettings {
    std::string scene_path;  // one scene file; "" runs the built-in scenes
    int frames = 300;        // measured frames per scene
    int warmup = 100;        // frames run before measuring (lets a scene settle)
    int mode = -1;           // display mode; -1: the scene's, else the default
    uint64_t seed = RNG_DEFAULT_SEED;
    bool hash = false;      // also print the state fingerprint after the last frame
    bool scramble = false;  // permute the slots before the warm-up
};

bool set_count(int& out, const char* v, int64_t lo, std::string& e) {
    int64_t n = 0;
    if (!option_int(v, lo, INT32_MAX, n, e)) return false;
    out = static_cast<int>(n);
    return true;
}

// One row per option; --help lists them in this order.
const Option<BenchSettings> BENCH_OPTIONS[] = {
    {"--scene", "IN.json", "benchmark this scene file only (default: the built-in scenes)",
     [](BenchSettings& s, const char* v, std::string& e) {
         if (!*v) e = "needs a file name";
         s.scene_path = v;
         return e.empty();
     }},
    {"--frames", "N", "measured frames per scene (default 300, at least 1)",
     [](BenchSettings& s, const char* v, std::string& e) { return set_count(s.frames, v, 1, e); }},
    {"--warmup", "N", "frames run before measuring (default 100; 0 allowed)",
     [](BenchSettings& s, const char* v, std::string& e) { return set_count(s.warmup, v, 0, e); }},
    {"--mode", "M", "display mode 0..6 (default: the scene's, else 3)",
     [](BenchSettings& s, const char* v, std::string& e) {
         int64_t n = 0;
         if (!option_int(v, 0, DISPLAY_MODE_COUNT - 1, n, e)) return false;
         s.mode = static_cast<int>(n);
         return true;
     }},
    {"--seed", "S", "seed of the random generator (default: the program's fixed seed)",
     [](BenchSettings& s, const char* v, std::string& e) { return option_u64(v, s.seed, e); }},
    {"--hash", nullptr, "also print a fingerprint of the final world state and picture",
     [](BenchSettings& s, const char*, std::string&) {
         s.hash = true;
         return true;
     }},
    {"--scramble", nullptr, "permute each scene's slots with the seed before the warm-up",
     [](BenchSettings& s, const char*, std::string&) {
         s.scramble = true;
         return true;
     }},
};

uint32_t framebuffer[SCREEN_W * SCREEN_H];

struct BenchResult {
    int frames = 0;
    double seconds = 0.0;       // processor time of the measured frames
    double wall_seconds = 0.0;  // their elapsed time
    double particles = 0.0;     // live particles, the mean of the first and last frame
    double peak_rss_mib = 0.0;  // the process's peak so far
    uint64_t hash = 0;
};

int live_particles() {
    int n = 0;
    for (const Particle& p : particles) n += p.type != 0;
    return n;
}

// Processor time of this thread: unlike elapsed time it leaves out the time the thread
// waited for the processor on a busy machine.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peak_rss_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

void print_header(const BenchSettings& s) {
    std::printf("%d measured frames after %d warm-up frames per scene, seed 0x%016llx\n", s.frames, s.warmup,
                static_cast<unsigned long long>(s.seed));
    std::printf("%-16s %10s %10s %12s %10s %12s%s\n", "scene", "particles", "fps", "ns/particle", "wall fps",
                "peak RSS", s.hash ? "  state hash" : "");
}

// A scene's row; the floor's (is_floor) has no particle count and no state hash.
void print_result(const std::string& name, const BenchResult& r, bool hash, bool is_floor = false) {
    const double fps = r.seconds > 0.0 ? r.frames / r.seconds : 0.0;
    const double wall_fps = r.wall_seconds > 0.0 ? r.frames / r.wall_seconds : 0.0;
    char count[32] = "-";
    if (!is_floor) std::snprintf(count, sizeof count, "%.0f", r.particles);
    char per_particle[32] = "-";
    if (r.particles > 0.0)
        std::snprintf(per_particle, sizeof per_particle, "%.1f", r.seconds * 1e9 / r.frames / r.particles);
    std::printf("%-16s %10s %10.1f %12s %10.1f %8.1f MiB", name.c_str(), count, fps, per_particle, wall_fps,
                r.peak_rss_mib);
    if (hash && !is_floor) std::printf("  0x%016llx", static_cast<unsigned long long>(r.hash));
    std::printf("\n");
    std::fflush(stdout);
}

// Parses and applies one scene, then runs and times it and prints its row (after the
// header, the first time). Returns 0, or the status of the usage error it printed:
// a bad scene is reported before anything of its own is printed.
int bench_scene(const std::string& name, const std::string& label, const std::string& text,
                const BenchSettings& s, bool& header_printed) {
    std::string error;
    Json scene;
    if (!json_parse(text, scene, error)) return usage_error(label + ": " + error);
    runner_start(s.seed);
    if (!scene_apply(scene, error)) return usage_error(label + ": " + error);
    scene = Json();
    if (s.scramble) scramble_slots(s.seed);
    if (s.mode >= 0) display_mode = s.mode;
    if (!header_printed) print_header(s);
    header_printed = true;

    BenchResult r;
    std::memset(framebuffer, 0, sizeof framebuffer);
    for (int f = 0; f < s.warmup; ++f) world_pass(framebuffer);
    using Clock = std::chrono::steady_clock;
    Clock::duration wall{};
    double cpu = 0.0;
    const int live_at_start = live_particles();
    for (int f = 0; f < s.frames; ++f) {
        const double cpu_start = thread_cpu_seconds();
        const Clock::time_point start = Clock::now();
        world_pass(framebuffer);
        wall += Clock::now() - start;
        cpu += thread_cpu_seconds() - cpu_start;
    }
    r.particles = 0.5 * (live_at_start + live_particles());
    r.frames = s.frames;
    r.seconds = cpu;
    r.wall_seconds = std::chrono::duration<double>(wall).count();
    r.peak_rss_mib = peak_rss_mib();
    if (s.hash) r.hash = world_state_hash(framebuffer);
    print_result(name, r, s.hash);
    return 0;
}

// Times the floor pass on the world the last scene left, as many times as the measured
// frames, and prints its row.
void bench_floor(const BenchSettings& s) {
    using Clock = std::chrono::steady_clock;
    BenchResult r;
    uint64_t sink = 0;
    const double cpu_start = thread_cpu_seconds();
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < s.frames; ++f) sink += floor_pass();
    r.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.seconds = thread_cpu_seconds() - cpu_start;
    r.frames = s.frames;
    r.peak_rss_mib = peak_rss_mib();
    // A value the compiler cannot know keeps the passes from being left out.
    if (sink == 1) std::fputc(' ', stdout);
    print_result("floor", r, s.hash, true);
}

// The name a scene file is listed under: its file name without folder and ".json".
std::string scene_label(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

}  // namespace

int cmd_bench(const Args& args) {
    BenchSettings s;
    std::string error;
    switch (parse_options<BenchSettings>(args, BENCH_OPTIONS, s, error)) {
        case OPTIONS_HELP:
            print_options<BenchSettings>("bench [OPTIONS]", BENCH_OPTIONS);
            return 0;
        case OPTIONS_BAD:
            return usage_error("bench: " + error + " (see tevrin-cli bench --help)");
        case OPTIONS_OK:
            break;
    }

    bool header_printed = false;
    if (!s.scene_path.empty()) {
        std::string text;
        if (!read_file(s.scene_path, text, error)) return usage_error(error);
        if (int status = bench_scene(scene_label(s.scene_path), s.scene_path, text, s, header_printed))
            return status;
        bench_floor(s);
        return 0;
    }
    for (const BuiltInScene& scene : BUILT_IN_SCENES)
        if (int status = bench_scene(scene.name, scene.name, scene.text, s, header_printed)) return status;
    bench_floor(s);
    return 0;
}
