// Writes the seed inputs of the fuzz targets into DIR/save, DIR/save_run, DIR/thumb,
// DIR/update, DIR/http and DIR/search: real saves and thumbnails of small built worlds,
// update payloads of them and HTTP answers, each behind the targets' prefix bytes, and
// search answers of the service's forms; for save_run also a world that carries every
// element in every carried-type field.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "online/update_payload.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "store/save.h"
#include "store/save_file.h"
#include "store/save_format.h"
#include "store/thumb.h"

namespace {

void put(int index, int type, int x, int y) {
    Particle& p = particles[index];
    p.type = type;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.vx = 0.1f * (index % 7) - 0.3f;
    p.life = index * 5;
    temperature_of(index) = 20.0f + 40.0f * (index % 9);
    if (type == CLNE || type == SPRK || type == LAVA) p.carried_type = WATR;
}

// Every element, a few walls of each kind with fans, a stick figure and two signs, in
// the top-left 16 x 4 cells.
void small_world() {
    world_reset();
    for (int t = 1; t < ELEMENT_COUNT; ++t) put(t, t, t % 64, 1 + t / 16 * 3);
    for (int c = 0; c < 14; ++c) wall_map[3][c] = static_cast<uint8_t>(c);
    fan_vx[3][4] = 0.5f;
    fan_vy[3][4] = -0.25f;
    std::strcpy(sign_table[0].text, "{p}");
    sign_table[0].x = 5;
    sign_table[0].y = 6;
    std::strcpy(sign_table[1].text, "sign");
    sign_table[1].x = 30;
    sign_table[1].y = 10;
    sign_table[1].justify = 2;
}

// Every element on a floor, one LAVA (cold enough to set), SPRK (about to end) and
// CLNE carrying each element and the two values after the last, a stick figure, walls of every code and a sign of each
// justification: away from the world's border, so that all of it acts within the
// frames of fuzz_save_run.
void carrying_world() {
    world_reset();
    int index = 0;
    auto add = [&](int type, int x, int y, int carried) {
        put(index, type, x, y);
        if (type == LAVA) temperature_of(index) = -273.0f;
        Particle& p = particles[index++];
        p.carried_type = carried;
        p.life = 4;
        if (type == STKM) p.life = 100;
    };
    for (int k = 0; k < ELEMENT_COUNT + 2; ++k) {  // two values past the table too
        add(LAVA, 8 + 2 * k, 8, k);
        add(SPRK, 8 + 2 * k, 12, k);
        add(CLNE, 8 + 2 * k, 16, k);
        if (k != 0 && k != STKM && k < ELEMENT_COUNT) add(k, 8 + 2 * k, 20, 0);
    }
    add(STKM, 130, 12, 0);
    for (int cx = 1; cx < 34; ++cx) wall_map[6][cx] = WALL_SOLID;
    for (int c = 1; c <= WALL_GAS; ++c) wall_map[7][c] = static_cast<uint8_t>(c);
    fan_vx[7][WALL_FAN] = 0.25f;
    fan_vy[7][WALL_FAN] = -0.5f;
    const char* texts[3] = {"{p}", "{t}", "sign"};
    for (int s = 0; s < 3; ++s) {
        std::strcpy(sign_table[s].text, texts[s]);
        sign_table[s].x = 20 + 40 * s;
        sign_table[s].y = 10;
        sign_table[s].justify = s;
    }
}

bool write(const std::string& path, const std::vector<uint8_t>& prefix, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all = prefix;
    all.insert(all.end(), bytes.begin(), bytes.end());
    return write_file_bytes(path.c_str(), all);
}

// The header and plain body of a save, for the targets' plain-body mode.
std::vector<uint8_t> plain(const std::vector<uint8_t>& save, int version) {
    std::vector<uint8_t> body(SAVE_MAX_BODY);
    if (!save_decompress(save.data() + SAVE_HEADER_SIZE, save.size() - SAVE_HEADER_SIZE, body)) return {};
    std::vector<uint8_t> out(save.begin(), save.begin() + SAVE_HEADER_SIZE);
    out[4] = static_cast<uint8_t>(version);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct HttpSeed {
    const char* name;
    uint8_t piece;  // the fuzz target's piece-size byte
    const char* answer;
};

constexpr HttpSeed HTTP_SEEDS[] = {
    {"length", 63, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
    {"chunked", 3,
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n"
     "0\r\nTrailer: t\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n"},
    {"continue", 10, "HTTP/1.1 100 Continue\n\nHTTP/1.1 404 Not Found\nContent-Length: 2\n\nno"},
    {"bare", 0, "HTTP/1.0 200 OK\nServer: x\n\nHTTP/1.1\n\n"},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/save").c_str(), 0755);
    mkdir((dir + "/save_run").c_str(), 0755);
    mkdir((dir + "/thumb").c_str(), 0755);
    mkdir((dir + "/update").c_str(), 0755);
    mkdir((dir + "/http").c_str(), 0755);
    mkdir((dir + "/search").c_str(), 0755);
    bool ok = true;

    small_world();
    std::vector<uint8_t> small = save_encode(0, 0, 64, 16);
    ok &= write(dir + "/save/small.bin", {0, 4, 2}, small);
    ok &= write(dir + "/save/small_plain.bin", {1, 0, 0}, plain(small, 41));
    ok &= write(dir + "/save/small_v33_plain.bin", {1, 200, 100}, plain(small, 33));
    ok &= write(dir + "/save/small_v20_plain.bin", {1, 250, 3}, plain(small, 20));
    ok &= write(dir + "/save_run/small.bin", {0x90, 0, 0}, small);
    std::vector<uint8_t> corner = save_encode(8, 4, 9, 5);
    ok &= write(dir + "/save/corner.bin", {0, 120, 120}, corner);
    ok &= write(dir + "/save/corner_plain.bin", {3, 127, 127}, plain(corner, 41));
    ok &= write(dir + "/thumb/small_packed.bin", {0, 6, 0, 0}, thumb_encode(true));
    ok &= write(dir + "/thumb/pattern.bin", {1, 4, 10, 10}, {0, 1, 2, 255, 255, 9, 0, 0, 57});
    std::vector<uint8_t> payload;
    ok &= update_pack(small.data(), small.size(), payload);
    ok &= write(dir + "/update/payload.bin", {0}, payload);
    ok &= write(dir + "/update/program.bin", {1}, small);
    ok &= write(dir + "/update/version.bin", {0}, {'4', '1', '.', '4', '\n'});
    // HTTP answers as servers send them, two after each other on a kept connection.
    for (const HttpSeed& seed : HTTP_SEEDS)
        ok &= write(dir + "/http/" + seed.name + ".bin", {seed.piece},
                    std::vector<uint8_t>(seed.answer, seed.answer + std::strlen(seed.answer)));

    world_reset();
    for (int i = 0; i < 3000; ++i) put(i, 1 + i % 57, (i * 37) % SIM_W, (i * 11) % SIM_H);
    for (int c = 0; c < CELLS_X; c += 3) wall_map[50][c] = WALL_SOLID;
    std::vector<uint8_t> world = save_encode(0, 0, SIM_W, SIM_H);
    ok &= write(dir + "/save/world.bin", {2, 0, 0}, world);
    ok &= write(dir + "/save_run/world.bin", {0, 0, 0}, world);
    ok &= write(dir + "/thumb/world_packed.bin", {0, 3, 1, 1}, thumb_encode(true));
    // Search answers: the front page with tags, a page with scores, an opened ID.
    const std::string front =
        "TAG water 12\nTAG fire 3\nTAG x\nab12 1 4 1 anna Big sand pile\nZ9 0 0 0 bob x\n";
    const std::string scored = "a 1 -3 2 5 anna name with spaces\r\nb 0 7 7 0 bob \xe2\xee\xe4\xe0\n";
    const std::string opened = "OPEN Q7 1 0 0 anna The one\n";
    for (const auto& [name, text] : {std::pair{"front", front}, {"scored", scored}, {"opened", opened}})
        ok &= write(dir + "/search/" + name + ".txt", {}, std::vector<uint8_t>(text.begin(), text.end()));

    carrying_world();
    std::vector<uint8_t> carrying = save_encode(0, 0, 140, 32);
    ok &= write(dir + "/save_run/carrying.bin", {0x80, 0, 0}, carrying);
    ok &= write(dir + "/save_run/carrying_plain.bin", {0x21, 0, 0}, plain(carrying, 41));
    ok &= write(dir + "/save_run/carrying_paste_plain.bin", {0x95, 40, 30}, plain(carrying, 41));
    ok &= write(dir + "/save_run/carrying_v33_plain.bin", {0x41, 0, 0}, plain(carrying, 33));
    ok &= write(dir + "/save_run/carrying_v20_plain.bin", {0x11, 0, 0}, plain(carrying, 20));
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
