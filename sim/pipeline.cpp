// The per-particle pass: every live particle runs the same fixed sequence of steps, in
// slot order, and is finished and drawn last. Later steps see what earlier ones changed, in this
// particle and in its neighbours; lower slots are already updated when a higher one
// looks at them.
#include "sim/pipeline.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "sim/burning.h"
#include "sim/electricity.h"
#include "sim/elements.h"
#include "sim/heat.h"
#include "sim/live_slots.h"
#include "sim/map_block.h"
#include "sim/motion.h"
#include "sim/open_cells.h"
#include "sim/particle_map.h"
#include "sim/pipeline_steps.h"
#include "sim/reactions.h"
#include "sim/step_bodies.h"
#include "sim/step_context.h"
#include "sim/stickman.h"
#include "sim/world.h"

namespace {

// A skipped step-15 block must have had nothing to do: in the checked build the 5 x 5
// block is looked at again.
inline void check_still_alone([[maybe_unused]] const StepContext& c) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (!block_all_of_type<5>(c.x - 2, c.y - 2, static_cast<uint32_t>(c.t))) {
        std::fprintf(stderr, "tevrin: the 5 x 5 block of slot %d changed before its step-15 block\n", c.i);
        std::abort();
    }
#endif
}

// Steps 3 to 20 of one particle, from step `from` on (3, or a point where the path for
// a known element hands over: 5, 7, 11, 13, 15, 16 or 17). Returns false when its step
// ended without drawing (removed, or its type became 0). The steps that act on a few
// elements only are called for those alone (the calls are what this spares; each step
// still tests its own rules).
bool update_particle(StepContext& c, int from) {
    switch (from) {
        default:
            life_countdown(c);  // 3
            if (c.removed) return false;
            if (c.t == SPRK) remove_spark_on_spark(c);  // 4
            if (c.removed) return false;
            [[fallthrough]];
        case 5:
            remove_in_forbidden_place(c);  // 5
            if (c.removed) return false;
            air_coupling(c);  // 6
            [[fallthrough]];
        case 7:
            velocity_update(c);                                    // 7
            advance_position(c);                                   // 8
            mixed_and_open(c);                                     // 9
            if (pressure_changes_apply(c.t)) pressure_changes(c);  // 10
            [[fallthrough]];
        case 11:
            if (c.t == SPRK) electrode_arc(c);  // 11
            if (c.removed) return false;
            if (!compat_mode) heat_step(c);  // 12
            [[fallthrough]];
        case 13:
            if (c.t == NTCT || c.t == PTCT) semiconductor_cooling(c);      // 13
            if (conductors_and_walls_may_act(c)) conductors_and_walls(c);  // 14
            if (c.removed) return false;
            [[fallthrough]];
        case 15:
            if (c.t == c.alone_t)
                check_still_alone(c);
            else if (element_behaviour_applies(c.t))
                element_behaviour(c);  // 15
            if (c.removed) return false;
            [[fallthrough]];
        case 16:
            if (neighbour_pass_may_run(c)) neighbour_pass(c);  // 16
            if (c.removed) return false;
            [[fallthrough]];
        case 17:
            if (step_particle(c).type == 0) return false;  // 17: consumed or vanished
            if (c.t == STKM) stickman_update(c);           // 18
            if (c.removed) return false;
            if (late_reactions_apply(c.t)) late_reactions(c);  // 19
            if (c.removed) return false;
            pixel_move(c);  // 20
            return !c.removed && step_particle(c).type != 0;
    }
}

// Elements the path for a known element serves: all but those whose own steps (4, 11,
// 18) or whose fission (it makes step 16 run for a NEUT) it leaves to the general path.
constexpr bool known_path_serves(int t) {
    return t > 0 && t < ELEMENT_COUNT && !is_one_of(t, {SPRK, STKM, NEUT});
}

// In the checked build: the open-cell tables and the type plane are those of this pass,
// as the known path takes them to be.
inline void check_in_pass() {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (!open_cells_valid || !type_plane_valid) {
        std::fprintf(stderr, "tevrin: the known-element path ran outside a pass\n");
        std::abort();
    }
#endif
}

// In the checked build: a known step skipped for this particle really had nothing to do.
inline void check_known_skip([[maybe_unused]] const StepContext& c) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (wall_map[c.cy][c.cx] != WALL_NONE || c.fission) {
        std::fprintf(stderr, "tevrin: slot %d met a wall or a fission on the known-element path\n", c.i);
        std::abort();
    }
#endif
}

// Whether the pass in progress found the live slots scattered over the world (set by
// step_live_particles, false in every other pass).
bool pass_scattered = false;

// update_particle(c, 3) for a particle of element T (outside the compatibility mode,
// which the pass leaves to the general path): the same steps in the same order, with T
// a constant, so that the steps that cannot act on T are left out. While c.t is T
// every test on it is decided; where a step may have changed it (or removed the
// particle), the rest is left to the general path. Step 14 does nothing more than its
// test on T in a cell without a wall (no detector), and walls do not change during the
// pass. For an element the path does not serve it is the general path.
template <int T>
[[gnu::always_inline]] inline bool update_known(StepContext& c) {
    if constexpr (!known_path_serves(T)) {
        return update_particle(c, 3);
    } else {
        step_bodies::life_countdown(c, T);  // 3: no SPRK, so at most removed
        if (c.removed) [[unlikely]] return false;
        // 5
        if (!step_bodies::start_pixel(c)) [[unlikely]] {
            remove_current(c);
            return false;
        }
        check_in_pass();
        // The cell and its eight neighbours in the grid and without a wall: then the
        // start pixel lies in x 4..607, y 4..379, so the cells below and to the right
        // are in the grid, and every pixel of its 5 x 5 block is in the world and counts.
        const int ci = step_bodies::cell_index(c);
        const bool open_near = step_bodies::cell_at(cell_open_near, ci) != 0;
        if (!open_near && step_bodies::cell_at(wall_map, ci) != WALL_NONE) [[unlikely]] return update_particle(c, 5);
        // In a world of scattered slots the neighbours' temperatures lie far apart: they
        // are asked for now, for the exchange of step 12 (the 5 x 5 block is in the world).
        if (elements[T].heat_conductivity > 0 && pass_scattered && open_near) prefetch_exchange_partners(c);
        // 6
        const step_bodies::CellAir air = __builtin_expect(open_near, 1) ? step_bodies::air_coupling_in(c, T, true, true)
                                                   : step_bodies::air_coupling_in(c, T, c.y + CELL_SIZE < SIM_H,
                                                                                  c.x + CELL_SIZE < SIM_W);
        if constexpr ((elements[T].explosiveness & 2) != 0) {
            if (c.t != T) [[unlikely]] return update_particle(c, 7);
        }
        step_bodies::velocity_update_in(c, T, air);  // 7
        advance_position(c);                 // 8
        if (open_near) [[likely]]            // 9
            step_bodies::mixed_and_open_counted(c, T, true, true);
        else
            step_bodies::mixed_and_open(c, T);
        if constexpr (pressure_changes_element(T)) {  // 10
            pressure_changes(c);
            if (c.t != T) [[unlikely]] return update_particle(c, 11);
        }
        if (heat_drawn(T)) {  // 12: c.t is T here
            heat_exchange_of[T](c);
            if (c.removed || c.t != T) [[unlikely]] return update_particle(c, 13);
        }
        check_known_skip(c);
        if constexpr (T == NTCT || T == PTCT) semiconductor_cooling(c);  // 13
        if (conductors_act_off_walls(T)) {                               // 14
            conductors_and_walls(c);
            if (c.removed) [[unlikely]] return false;
            if (c.t != T) [[unlikely]] return update_particle(c, 15);
        }
        if constexpr (element_behaviour_applies(T)) {  // 15: c.t is T here
            if (c.alone_t != T) {
                element_behaviour(c);
                if (c.removed) [[unlikely]] return false;
                if (c.t != T) [[unlikely]] return update_particle(c, 16);
            } else {
                check_still_alone(c);
            }
        }
        check_known_skip(c);
        if constexpr (neighbour_pass_element(T)) {  // 16
            neighbour_pass(c);
            if (c.removed) [[unlikely]] return false;
            if (c.t != T) [[unlikely]] return update_particle(c, 17);
        }
        if (step_particle(c).type == 0) return false;              // 17
        if constexpr (late_reactions_apply(T)) {  // 19
            late_reactions(c);
            if (c.removed) [[unlikely]] return false;
        }
        pixel_move(c);  // 20
        return !c.removed && step_particle(c).type != 0;
    }
}

// finish_particle, inlined into the pass.
[[gnu::always_inline]] inline bool finish_in_pass(int index, int& nx, int& ny) {
    Particle& p = particles[index];
    // A vanished particle may already be on the free list; removing it again would
    // chain its slot twice.
    if (p.type == 0) return false;
    nx = to_pixel(p.x);
    ny = to_pixel(p.y);
    if (in_world_border(nx, ny)) {
        remove_particle(index);
        return false;
    }
    if (!is_element_id(p.type)) return false;
    // The state the drawing keeps, whether or not a picture is made.
    if (display_mode != MODE_HEAT) {
        if (p.type == STKM) stickman_present = 1;
        if (p.type == ACID) clamp_acid_life(p);
    }
    return true;
}

// finish_in_pass for a particle whose step began as element T: when its type is still
// T, the element's tests are decided.
template <int T>
[[gnu::always_inline]] inline bool finish_known(int index, int& nx, int& ny) {
    if constexpr (!is_element_id(T) || T == 0) {
        return finish_in_pass(index, nx, ny);
    } else {
        Particle& p = particles[index];
        if (p.type != T) return finish_in_pass(index, nx, ny);
        nx = to_pixel(p.x);
        ny = to_pixel(p.y);
        if (in_world_border(nx, ny)) {
            remove_particle(index);
            return false;
        }
        if constexpr (T == STKM || T == ACID) {
            if (display_mode != MODE_HEAT) {
                if (T == STKM) stickman_present = 1;
                if (T == ACID) clamp_acid_life(p);
            }
        }
        return true;
    }
}

// The painter of a pass that draws nothing (no framebuffer or no painter).
void paint_nothing(uint32_t*, int, int, int) {}

// The context of slot i's step for working element t: step 1, the start position.
[[gnu::always_inline]] inline StepContext start_context(uint32_t* fb, int i, int t) {
    const Particle& p = particles[i];
    StepContext c{};
    c.fb = fb;
    c.i = i;
    c.start_x = p.x;  // 1
    c.start_y = p.y;
    c.t = t;
    c.pt = temperature_of(i);
    return c;
}

// One live slot through the general sequence: steps 1 to 21 (paused particles are only
// finished and drawn).
void step_one(uint32_t* fb, int i, ParticlePainter paint) {
    StepContext c = start_context(fb, i, particles[i].type);
    if (!paused && !update_particle(c, 3)) return;  // 2
    int nx = 0, ny = 0;                             // 21
    if (!finish_in_pass(i, nx, ny)) return;
    if (fb != nullptr && paint != nullptr) paint(fb, i, nx, ny);
}

// step_one for a particle of element T (its type when the step begins) while the pass
// takes the path of the known element: not paused, outside the compatibility mode.
// One function per element, with update_known<T> inlined. `paint` is never null here
// (paint_nothing stands for no drawing).
template <int T>
void step_known(uint32_t* fb, int i, ParticlePainter paint, const uint32_t* own) {
    const Particle& p = particles[i];
    StepContext c = start_context(fb, i, T);
    if (!update_known<T>(c)) return;  // 2
    int nx = 0, ny = 0;               // 21
    if (!finish_known<T>(i, nx, ny)) return;
    // A particle still of element T that the pass's mode draws as one pixel of a colour
    // alone: that pixel, as the painter would draw it (the finish leaves the pixel in
    // x 4..607, y 4..379).
    if (p.type == T) {
        const uint32_t colour = own[T];
        if (colour != NOT_OWN_PIXEL) {
            fb[ny * SCREEN_W + nx] = colour;
            return;
        }
    }
    paint(fb, i, nx, ny);
}

using SlotStep = void (*)(uint32_t*, int, ParticlePainter, const uint32_t*);

// The step of every element id, known or not.
template <size_t... E>
constexpr std::array<SlotStep, sizeof...(E)> known_steps(std::index_sequence<E...>) {
    return {&step_known<static_cast<int>(E)>...};
}
constexpr auto step_of_element = known_steps(std::make_index_sequence<ELEMENT_COUNT>{});

// Whether this pass takes the paths of the known elements. The pause, the compatibility
// mode and the switch do not change during a pass.
bool known_pass() { return !paused && !compat_mode && known_element_paths; }

// One live slot of the pass: through the path of its element when `known`, with
// `known_paint` (never null) as its painter.
[[gnu::always_inline]] inline void step_slot(uint32_t* fb, int i, ParticlePainter paint, bool known,
                                             ParticlePainter known_paint, const uint32_t* own) {
    const int t = particles[i].type;
    if (known && static_cast<unsigned>(t) < static_cast<unsigned>(ELEMENT_COUNT))
        step_of_element[t](fb, i, known_paint, own);
    else
        step_one(fb, i, paint);
}

// The painter the paths of the known elements call: `paint`, or paint_nothing when
// nothing is drawn.
ParticlePainter known_painter(uint32_t* fb, ParticlePainter paint) {
    return fb != nullptr && paint != nullptr ? paint : paint_nothing;
}

// No element drawn as a pixel of its colour alone: every drawing goes to the painter.
constexpr auto NO_OWN_PIXELS = [] {
    std::array<uint32_t, ELEMENT_COUNT> t{};
    t.fill(NOT_OWN_PIXEL);
    return t;
}();

// The own-pixel colours the known paths use: none without a picture or a painter.
const uint32_t* known_own_pixels(uint32_t* fb, ParticlePainter paint, const uint32_t* own) {
    return fb != nullptr && paint != nullptr && own != nullptr ? own : NO_OWN_PIXELS.data();
}

}  // namespace

bool known_element_paths = true;

void clamp_acid_life(Particle& p) {
    if (p.life > 255) p.life = 255;
    if (p.life < 47) p.life = 48;
}

bool finish_particle(int index, int& nx, int& ny) { return finish_in_pass(index, nx, ny); }

void step_particles(uint32_t* fb, int first, int step, ParticlePainter paint) {
    // The program passes (0, 1). Other values visit every step-th slot from `first`;
    // slots past the end of the array are skipped rather than read.
    if (first < 0 || step < 1) return;
    compute_open_cells();
    fill_type_plane();
    const bool known = known_pass();
    const ParticlePainter known_paint = known_painter(fb, paint);
    const uint32_t* own = NO_OWN_PIXELS.data();
    for (int i = first; i < MAX_PARTICLES + first && i < MAX_PARTICLES; i += step) {
        if (particles[i].type == 0) continue;
        step_slot(fb, i, paint, known, known_paint, own);
    }
    close_type_plane();
    close_open_cells();
}

namespace {

// Hints for the neighbourhood of live slot j: its air cells, open-cell byte (its wall
// cell is read only where that byte is 0), the type plane's 5 x 5 block and the map's
// 3 x 3 block. Only hints: nothing is read for the result.
// Always inlined, since a function of prefetches alone is dropped by the compiler.
[[gnu::always_inline]] inline void prefetch_neighbourhood(const uint32_t* fb, int j) {
    if (j < 0) return;
    const Particle& q = particles[j];
    const int x = to_pixel(q.x), y = to_pixel(q.y);
    if (static_cast<unsigned>(x - 2) >= static_cast<unsigned>(SIM_W - 4) ||
        static_cast<unsigned>(y - 2) >= static_cast<unsigned>(SIM_H - 6))
        return;
    const int cx = x / CELL_SIZE, cy = y / CELL_SIZE;
    __builtin_prefetch(&air_vx[cy][cx], 1);
    __builtin_prefetch(&air_vy[cy][cx], 1);
    __builtin_prefetch(&air_pressure[cy][cx], 1);
    __builtin_prefetch(&air_pressure[cy + 1][cx], 1);
    __builtin_prefetch(&cell_open_near[cy][cx]);
    for (int k = -2; k <= 2; ++k) __builtin_prefetch(&type_plane[y + k][x - 2]);
    for (int k = -1; k <= 1; ++k) __builtin_prefetch(&particle_map[y + k][x - 1], 1);
    if (fb != nullptr) __builtin_prefetch(&fb[y * SCREEN_W + x], 1);
}

// How many live slots ahead of the pass their neighbourhoods are asked for: far enough
// for the lines to arrive from the outer caches, near enough to stay in the inner ones.
constexpr int PREFETCH_AHEAD = 2;

// A cursor over the live bits as they were when it entered each word.
struct LiveCursor {
    int w;
    uint64_t bits;
};

// The cursor's next live slot, or -1 past the last.
[[gnu::always_inline]] inline int cursor_next(LiveCursor& k) {
    while (k.bits == 0) {
        if (k.w + 1 >= LIVE_SLOT_WORDS) return -1;
        k.bits = live_slot_bits[++k.w];
    }
    const int j = k.w * 64 + std::countr_zero(k.bits);
    k.bits &= k.bits - 1;
    return j;
}

// True when the live slots look scattered over the world: of up to 64 pairs of
// neighbouring live slots sampled across the array, most lie more than two rows apart.
bool slots_scattered() {
    int pairs = 0, far = 0;
    for (int w = 0; w < LIVE_SLOT_WORDS; w += LIVE_SLOT_WORDS / 64) {
        const uint64_t bits = live_slot_bits[w];
        if ((bits & (bits - 1)) == 0) continue;
        const int a = w * 64 + std::countr_zero(bits);
        const int b = w * 64 + std::countr_zero(bits & (bits - 1));
        if (particles[a].type == 0 || particles[b].type == 0) continue;
        ++pairs;
        far += std::fabs(particles[a].y - particles[b].y) > 2.0f;
    }
    return pairs > 0 && 2 * far > pairs;
}

}  // namespace

void step_live_particles(uint32_t* fb, ParticlePainter paint) { step_live_particles(fb, paint, nullptr); }

void step_live_particles(uint32_t* fb, ParticlePainter paint, const uint32_t* own_pixels) {
    compute_open_cells();
    fill_type_plane();
    const bool scattered = slots_scattered();
    pass_scattered = scattered;
    const bool known = known_pass();
    const ParticlePainter known_paint = known_painter(fb, paint);
    const uint32_t* own = known_own_pixels(fb, paint, own_pixels);
    // In a world of scattered slots a cursor runs PREFETCH_AHEAD live slots ahead of the
    // pass over the live bits as they were, asking for each slot's neighbourhood: the
    // slot itself is stepped from the bits as they are (a step may create particles).
    LiveCursor ahead{-1, 0};
    if (scattered)
        for (int k = 0; k < PREFETCH_AHEAD; ++k) prefetch_neighbourhood(fb, cursor_next(ahead));
    for (int w = 0; w < LIVE_SLOT_WORDS; ++w) {
        uint64_t bits = live_slot_bits[w];
        while (bits) {
            const int b = std::countr_zero(bits);
            const int i = w * 64 + b;
            if (scattered) prefetch_neighbourhood(fb, cursor_next(ahead));
            if (particles[i].type != 0) step_slot(fb, i, paint, known, known_paint, own);
            // A creation during the step may have set bits above b in this word.
            bits = live_slot_bits[w] & ((~uint64_t{0} << b) << 1);
        }
    }
    pass_scattered = false;
    close_type_plane();
    close_open_cells();
}
