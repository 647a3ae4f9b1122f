// The advance of the float position and the pixel move with its collision fallbacks:
// class 0 bounces (mirror in x, then in y), classes 1 and 2 slide one pixel aside, and
// falling liquids spread sideways along their own surface and down their own column.
#include "sim/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sim/elements.h"
#include "sim/map_block.h"
#include "sim/move_source.h"
#include "sim/open_cells.h"
#include "sim/pipeline_steps.h"
#include "sim/rng.h"

namespace {

// A sample of the advance is blocked by anything in the map and by any wall but none
// and the streamline marker.
bool sample_blocked(int px, int py) {
    if (!in_world(px, py)) return true;
    return particle_map[py][px] != 0 || !wall_is_open(px / CELL_SIZE, py / CELL_SIZE);
}

// The pixel (px, py) continues the liquid's surface: it holds the liquid's own element
// (by the map's type byte) in an open cell.
bool holds_own_liquid(int px, int py, int t) {
    return pmap_type(particle_map[py][px]) == t && wall_is_open(px / CELL_SIZE, py / CELL_SIZE);
}

// True when the cells of world row y under columns lo..hi (inside the world) all have
// no wall; eight cells at a time, the last eight masked to the cells asked for.
[[gnu::always_inline]] inline bool row_without_walls(int y, int lo, int hi) {
    if (open_cells_valid) return row_open(y, lo, hi);
    const uint8_t* cells = wall_map[y / CELL_SIZE];
    int cx = lo / CELL_SIZE;
    const int last = hi / CELL_SIZE;
    for (;;) {
        const int n = last - cx + 1;  // cells still to look at, 1 or more
        if (cx + 8 > CELLS_X) break;  // eight would read past the row
        uint64_t eight;
        std::memcpy(&eight, cells + cx, sizeof eight);
        if (n < 8) return (eight & ((uint64_t{1} << (8 * n)) - 1)) == 0;
        if (eight != 0) return false;
        if (n == 8) return true;
        cx += 8;
    }
    for (; cx <= last; ++cx)
        if (cells[cx] != WALL_NONE) return false;
    return true;
}

inline void damp(Particle& p, float bounce) {
    p.vx *= bounce;
    p.vy *= bounce;
}

// Class 0: set blocked, then try the target mirrored across the start pixel in x, then
// in y; else stay with both velocities damped.
void bounce_move(StepContext& c, const MoveSource& src, Particle& p, int nx, int ny) {
    float bounce = elements[c.t].bounce;
    p.flags |= FLAG_BLOCKED;
    nx = std::clamp(nx, c.x - 2, c.x + 2);
    ny = std::clamp(ny, c.y - 2, c.y + 2);
    if (c.t == NEUT && R(1000) < 100) {
        remove_current(c);
        return;
    }
    Try a = try_move(src, 2 * c.x - nx, ny);
    if (a == Try::moved) {
        p.x = static_cast<float>(2 * c.x - nx);
        p.y = c.ay;
        p.vx *= bounce;
        return;
    }
    if (a == Try::gone) return;
    a = try_move(src, nx, 2 * c.y - ny);
    if (a == Try::moved) {
        p.x = c.ax;
        p.y = static_cast<float>(2 * c.y - ny);
        p.vy *= bounce;
        return;
    }
    if (a == Try::gone) return;
    damp(p, bounce);
}

// Where the sideways search of the spread ended: the try that did not refuse, the
// column and row it went to, and whether that was the try along row ny.
struct Sideways {
    Try result;
    int column, row;
    bool along_ny;
};

// The sideways search from the source along the row ny and the source's own row,
// columns source + r, + 2r, ... up to (not including) `end`; it stops early at a pixel
// of the own row that does not hold the liquid t. `skip_first`: the first try, (source
// + r, ny), was refused just before and nothing has changed since, so it is not
// repeated. `first`: the column it starts at, source + r, or a later one when every
// column before it is known to refuse both tries without effect and to go on with the
// liquid (the quiet pixel move).
[[gnu::always_inline]] inline Sideways search_sideways(const MoveSource& src, int t, int ny, int r, int first,
                                                       int end, bool skip_first) {
    const int y = src.sy;
    for (int j = first; j != end; j += r) {
        Try a = skip_first ? Try::refused : try_move(src, j, ny);
        skip_first = false;
        if (a != Try::refused) return {a, j, ny, true};
        a = try_move(src, j, y);
        if (a != Try::refused) return {a, j, y, false};
        if (!holds_own_liquid(j, y, t)) break;
    }
    return {Try::refused, src.sx, y, false};
}

#if defined(__SSE2__)
// True when each of the four columns passes the run of trusted_slots_run in its most
// common form: own[k] is a particle of type byte t, lower[k] one of type byte t or a
// value past the particles (the wall mark), and each particle named has its type byte
// trusted.
[[gnu::always_inline]] inline bool group_passes_trusted(const uint32_t* own, const uint32_t* lower,
                                                        uint32_t t) {
    const __m128i low_byte = _mm_set1_epi32(0xFF), liquid = _mm_set1_epi32(static_cast<int>(t));
    const __m128i slots = _mm_set1_epi32(MAX_PARTICLES);
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
    // A map value shifted by 8 is a slot index (a particle) or at least MAX_PARTICLES.
    const __m128i own_ok = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(o, low_byte), liquid),
                                         _mm_cmplt_epi32(_mm_srli_epi32(o, 8), slots));
    const __m128i lower_past = _mm_cmpgt_epi32(_mm_srli_epi32(l, 8), _mm_sub_epi32(slots, _mm_set1_epi32(1)));
    const __m128i lower_ok = _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(l, low_byte), liquid), lower_past);
    if (_mm_movemask_epi8(_mm_and_si128(own_ok, lower_ok)) != 0xFFFF) return false;
    uint64_t trusted = 1;
    for (int k = 0; k < 4; ++k) {
        const uint32_t a = own[k];
        const uint32_t b =
            lower[k] < PMAP_PARTICLE_LIMIT ? lower[k] : a;  // past the particles: no slot to trust
        trusted &=
            (type_trusted_bits[a >> 14] >> ((a >> 8) & 63)) & (type_trusted_bits[b >> 14] >> ((b >> 8) & 63));
    }
    return (trusted & 1) != 0;
}
#endif

// The run of the spread's search in a frame where some element changed in place: from
// column j in direction r up to `end`, the columns where the own row holds a particle of
// type byte t (the mover's, which refuses itself) and the lower row the wall mark or a
// particle it refuses, every particle there with its byte trusted, so that both tries
// would be refused without effect (the first column's lower try is not made when
// `skip_first`). Returns the first column that does not pass, or `end`. Out of line: it
// runs in few frames and keeps its values in registers there.
[[gnu::noinline]] int trusted_slots_run(const uint32_t* own, const uint32_t* lower, int j, int end, int r,
                                        uint32_t t, uint64_t refusing, bool skip_first) {
    for (; j != end; j += r) {
        const uint32_t o = own[j], l = lower[j];
        if ((o & 0xFF) != t || o >= PMAP_PARTICLE_LIMIT || !type_byte_trusted(pmap_index(o))) break;
        const bool lower_refused = l - 1 >= PMAP_PARTICLE_LIMIT - 1
                                       ? l != 0  // the wall mark; an empty pixel is tried
                                       : type_byte_trusted(pmap_index(l)) && refused_by_byte(refusing, l);
        if (!skip_first && !lower_refused) break;
        skip_first = false;
#if defined(__SSE2__)
        // Four columns at a time while they pass; at the first group that does not, one at
        // a time again.
        for (;;) {
            const int first = r > 0 ? j + 1 : j - 4;  // the next four columns, lowest first
            if (r > 0 ? j + 4 >= end : j - 4 <= end) break;
            if (!group_passes_trusted(own + first, lower + first, t)) break;
            j += 4 * r;
        }
#endif
    }
    return j;
}

// In the checked build: a particle value whose byte is an element that has not changed
// element this frame (changed_elements) names a particle of that element.
inline void check_unchanged_byte([[maybe_unused]] uint32_t v) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    const uint32_t b = v & 0xFF;
    if (pmap_is_particle(v) && b < 64 && !((changed_elements >> b) & 1) &&
        particles[pmap_index(v)].type != pmap_type(v))
        type_byte_mismatch(v);
#endif
}

// The same for the columns from `from` up to `to` (stepping by r) of both rows.
inline void check_unchanged_bytes([[maybe_unused]] const uint32_t* own,
                                  [[maybe_unused]] const uint32_t* lower, [[maybe_unused]] int from,
                                  [[maybe_unused]] int to, [[maybe_unused]] int r) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    for (int k = from; k != to; k += r) {
        check_unchanged_byte(own[k]);
        check_unchanged_byte(lower[k]);
    }
#endif
}

// The same search where neither row has a wall in reach and the source is fast: most
// tries are refused by the map alone, which is read once per pixel.
[[gnu::always_inline]] inline Sideways search_sideways_open(const MoveSource& src, int t, int ny, int r,
                                                            int first, int end, bool skip_first) {
    const int y = src.sy;
    const uint32_t* lower = particle_map[ny];
    const uint32_t* own = particle_map[y];
    int j = first;
    // While the map's type bytes are the elements (live_slots.h), the columns where the
    // own row holds the liquid, which refuses itself, and the lower row holds something
    // it refuses are passed from the map alone; the loop below takes over at the first
    // other column, with exactly the state it would have reached there.
    //
    // That holds for the bytes of every element whose particles have not changed element
    // since (changed_elements): where the liquid's own bytes do, the run goes on over the
    // lower bytes of the other unchanged elements that the mover refuses.
    const uint64_t unchanged = ~changed_elements;
    const uint64_t refusing = refusing_types[src.mt] & unchanged;
    if (src.mt == t && ((refusing >> t) & 1)) {
        const auto tt = static_cast<uint32_t>(t);
        if (type_plane_valid) {
            // The same bytes from the type plane (sim/map_block.h), which a scrambled
            // world keeps in the cache better than the map; where both rows hold the
            // liquid (or the lower one the wall mark) sixteen columns at a time.
            const uint8_t* own_bytes = type_plane[y];
            const uint8_t* lower_bytes = type_plane[ny];
            for (; j != end; j += r) {
                check_type_plane(j, y, 1, 1);
                check_type_plane(j, ny, 1, 1);
                const uint8_t under = lower_bytes[j];
                const bool refused = refused_by_byte(refusing, under);
                if (own_bytes[j] != tt || !(skip_first || refused)) break;
                skip_first = false;
                // The run goes on over the lower byte just passed too (it is refused).
                j = plane_run_end(y, ny, j + r, r, end, tt, refused ? under : tt) - r;
            }
        } else {
            for (; j != end; j += r) {
                if ((own[j] & 0xFF) != tt || !(skip_first || refused_by_byte(refusing, lower[j]))) break;
                skip_first = false;
            }
        }
        check_unchanged_bytes(own, lower, first, j, r);
    } else if (src.mt == t && ((refusing_types[src.mt] >> t) & 1)) {
        // Particles of the liquid's own element changed element this frame: the same while
        // the bytes of the particles there are still trusted.
        const int from = j;
        j = trusted_slots_run(own, lower, j, end, r, static_cast<uint32_t>(t), refusing_types[src.mt],
                              skip_first);
        if (j != from) skip_first = false;
    }
    for (; j != end; j += r) {
        const bool skip = skip_first;
        skip_first = false;
        // Most columns: the own row goes on with the liquid and both tries are refused.
        if (pmap_type(own[j]) == t && (skip || open_move_refused(src, lower[j])) &&
            open_move_refused(src, own[j]))
            continue;
        if (!skip && !open_move_refused(src, lower[j])) {
            const Try a = try_open_move(src, j, ny);
            if (a != Try::refused) return {a, j, ny, true};
        }
        const uint32_t v = own[j];
        if (!open_move_refused(src, v)) {
            const Try a = try_open_move(src, j, y);
            if (a != Try::refused) return {a, j, y, false};
        }
        if (pmap_type(v) != t) break;
    }
    return {Try::refused, src.sx, y, false};
}

// How far the spread reaches from the start pixel: `range` columns (10 after a blocked
// step outside a mixed block, else 50), of which the columns lo..hi lie in the world;
// the sideways search in direction r stops before `end`.
struct SpreadReach {
    int range, lo, hi, end;
};

[[gnu::always_inline]] inline int spread_range(const StepContext& c, bool was_blocked) {
    return (was_blocked && !c.mixed) ? 10 : 50;
}

[[gnu::always_inline]] inline SpreadReach spread_reach(const StepContext& c, int r, bool was_blocked) {
    const int range = spread_range(c, was_blocked);
    const int lo = std::max(c.x - range, 0), hi = std::min(c.x + range - 1, SIM_W - 1);
    return {range, lo, hi, r > 0 ? hi + 1 : lo - 1};
}

// The liquid spread of a falling liquid that could not move: sideways along its own
// surface, then down its own column.
[[gnu::always_inline]] inline void liquid_spread(StepContext& c, const MoveSource& src, Particle& p, int ny,
                                                 int r, bool was_blocked, bool skip_first, int first) {
    // The columns x + r, x + 2r, ... that lie in the world and within the range.
    const auto [range, lo, hi, end] = spread_reach(c, r, was_blocked);
    const bool open =
        src.fast && ny >= 0 && ny < SIM_H && row_without_walls(c.y, lo, hi) && row_without_walls(ny, lo, hi);
    const Sideways side = open ? search_sideways_open(src, c.t, ny, r, first, end, skip_first)
                               : search_sideways(src, c.t, ny, r, first, end, skip_first);
    if (side.result == Try::gone) return;
    const bool moved = side.result == Try::moved;
    const int px = side.column, py = side.row;
    if (moved) {
        p.x += static_cast<float>(px - c.x);
        if (side.along_ny) p.y += static_cast<float>(ny - c.y);
    }

    bool success = moved;
    if (moved) {
        int s = p.vy > 0.0f ? 1 : -1;
        const MoveSource column = move_source(c.i, px, py);
        for (int j = py + s; j >= 0 && j < SIM_H && py - range <= j && j < py + range; j += s) {
            Try a = try_move(column, px, j);
            if (a == Try::moved) {
                p.y += static_cast<float>(j - py);
                break;
            }
            if (a == Try::gone) return;
            if (!holds_own_liquid(px, j, c.t)) {
                success = false;
                break;
            }
        }
    }

    damp(p, elements[c.t].bounce);
    if (!success) p.flags |= FLAG_BLOCKED;
}

// The same, out of line, for the quiet pixel move (pixel_move keeps its own copy inline).
[[gnu::noinline]] void liquid_spread_call(StepContext& c, Particle& p, int ny, int r, bool was_blocked,
                                          bool skip_first, int first) {
    liquid_spread(c, move_source(c.i, c.x, c.y), p, ny, r, was_blocked, skip_first, first);
}

// The first column from j in direction r, up to (not including) `end`, whose cell in
// world row y has a wall; `end` if there is none.
inline int open_run_end(int y, int j, int r, int end) {
    const uint8_t* cells = wall_map[static_cast<unsigned>(y) / CELL_SIZE];
    while (j != end) {
        const int cx = static_cast<int>(static_cast<unsigned>(j) / CELL_SIZE);
        if (cells[cx] != WALL_NONE) return j;
        j = r > 0 ? std::min((cx + 1) * CELL_SIZE, end) : std::max(cx * CELL_SIZE - 1, end);
    }
    return end;
}

// In the checked build: the bytes a quiet decision read are their particles' elements
// where changed_elements says so, and the block is still quiet (the eight pixels around
// the start pixel hold particles of element c.t, by byte and by record).
inline void check_quiet_bytes([[maybe_unused]] const StepContext& c, [[maybe_unused]] int ny,
                              [[maybe_unused]] int lo, [[maybe_unused]] int hi) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    for (int y : {c.y - 1, c.y, c.y + 1, ny})
        for (int x = std::min(lo, c.x - 1); x <= std::max(hi, c.x + 1); ++x)
            if (in_world(x, y)) check_unchanged_byte(particle_map[y][x]);
    for (int y = c.y - 1; y <= c.y + 1; ++y)
        for (int x = c.x - 1; x <= c.x + 1; ++x) {
            const uint32_t v = particle_map[y][x];
            if (pmap_type(v) != c.t || !pmap_is_particle(v) || particles[pmap_index(v)].type != c.t) {
                std::fprintf(stderr, "tevrin: the quiet block of slot %d changed before its pixel move\n",
                             c.i);
                std::abort();
            }
        }
#endif
}

// Where the spread of a liquid in a quiet block (pixel_move) has to begin its search:
// the columns before the returned one refuse both tries without effect and go on with
// the liquid, as read from the type bytes (the column next to the start pixel holds c.t
// in both rows, as the block is quiet; later ones in cells without a wall hold it in the
// own row and something the mover refuses in the lower one); the end of the range
// (`reach.end`) when every column does, so that the search would find nothing.
[[gnu::always_inline]] inline int quiet_spread_start(const StepContext& c, const Particle& p, int ny, int r,
                                                     const SpreadReach& reach) {
    const int lo = reach.lo, hi = reach.hi, end = reach.end;
    // The mover is still c.t and none of the elements the movement rule treats apart; the
    // bytes of the elements that have not changed element this frame are theirs.
    const int mt = p.type;
    const uint64_t refusing = refusing_types[mt] & ~changed_elements;
    if (mt != c.t || mt == PHOT || mt == STKM || mt == CNCT || ny < 0 || ny >= SIM_H || !type_plane_valid ||
        !((refusing >> mt) & 1))
        return c.x + r;
    check_quiet_bytes(c, ny, lo, hi);
    // In cells without a wall a try is refused by an occupant the mover refuses (the
    // open move, or the full rule with no wall at either end).
    const int first = c.x + 2 * r;
    int stop = end;
    if (!row_without_walls(c.y, lo, hi) || !row_without_walls(ny, lo, hi)) {
        const int own_open = open_run_end(c.y, first, r, end), lower_open = open_run_end(ny, first, r, end);
        stop = r > 0 ? std::min(own_open, lower_open) : std::max(own_open, lower_open);
    }
    const auto t = static_cast<uint32_t>(mt);
    const uint8_t* own_bytes = type_plane[c.y];
    const uint8_t* lower_bytes = type_plane[ny];
    // Where both rows hold the liquid (or the lower one the wall mark) sixteen columns at
    // a time, any other column one at a time; after such a column the run also goes on
    // over its lower byte (which is refused).
    uint32_t under = t;
    for (int j = first;; j += r) {
        j = plane_run_end(c.y, ny, j, r, stop, t, under);
        if (j == stop) return stop;
        check_type_plane(j, c.y, 1, 1);
        check_type_plane(j, ny, 1, 1);
        if (own_bytes[j] != t || !refused_by_byte(refusing, lower_bytes[j])) return j;
        under = lower_bytes[j];
    }
}

// The mover of a quiet spread is still c.t and none of the elements the movement rule
// treats apart, the bytes of c.t are its particles' (changed_elements) and the lower row
// lies in the world: then quiet_spread_start reads the type bytes rather than trying.
constexpr uint64_t QUIET_BYTE_MOVERS = [] {
    uint64_t m = 0;
    for (int e = 0; e < ELEMENT_COUNT; ++e)
        if (e != PHOT && e != STKM && e != CNCT && ((refusing_types[e] >> e) & 1)) m |= uint64_t{1} << e;
    return m;
}();
[[gnu::always_inline]] inline bool quiet_spread_reads_bytes(const StepContext& c, const Particle& p, int ny) {
    const int mt = p.type;
    // mt == c.t, an element id (< 64), so that the shift is defined.
    return mt == c.t && static_cast<unsigned>(ny) < unsigned{SIM_H} && type_plane_valid &&
           (((QUIET_BYTE_MOVERS & ~changed_elements) >> mt) & 1);
}

// Columns lo..hi where world row `own` holds the liquid t and row `lower` t or the wall
// mark (by the type plane), in cells without a wall in both rows: a quiet spread of t
// along these rows whose whole reach lies in them finds nothing (quiet_spread_start
// returns the end of its range). Valid while the plane is as it was when the run was
// found (type_plane_version; walls do not change in a pass, and every pass fills the
// plane anew). Consecutive slots are mostly neighbours in the same row, and a settled
// liquid's rows are the same run for most of them.
struct SettledRun {
    uint64_t version = 0;
    int own = -1, lower = -1, t = -1, lo = 0, hi = -1;
    bool cut_left = false, cut_right = false;  // the run may go on past lo / hi: not looked at
};
SettledRun settled_run;
// The start row of the last quiet spread that the kept run did not settle.
int last_spread_row = -1;

// How far the run is looked for to the right of the start pixel (the next slots lie
// there) and to the left (the widest reach of a spread).
constexpr int SETTLED_AHEAD = 96, SETTLED_BEHIND = 50;

// The columns the spread's search of a quiet pixel move looks at, from two beyond the
// start pixel to the end of its range in direction r (not cut to the world: a run ends
// inside it).
struct SearchSpan {
    int from, to;
};
[[gnu::always_inline]] inline SearchSpan search_span(const StepContext& c, int r, bool was_blocked) {
    const int range = spread_range(c, was_blocked);
    return r > 0 ? SearchSpan{c.x + 2, c.x + range - 1} : SearchSpan{c.x - range, c.x - 2};
}

// The run kept is one of rows c.y / ny for the liquid t, and the plane is as it was.
[[gnu::always_inline]] inline bool run_kept_for(const StepContext& c, int ny, int t) {
    const SettledRun& s = settled_run;
    return s.version == type_plane_version && s.own == c.y && s.lower == ny && s.t == t;
}

// The spread of a quiet block is settled by the run kept: the lower row ny is in the
// world (quiet_spread_reads_bytes) and the search's columns lie in the run of these rows.
[[gnu::always_inline]] inline bool in_settled_run(const StepContext& c, int ny, int t, SearchSpan span) {
    const SettledRun& s = settled_run;
    return run_kept_for(c, ny, t) && s.lo <= span.from && span.to <= s.hi;
}

// Finds the settled run through the start pixel of rows c.y / ny for the liquid t.
void find_settled_run(const StepContext& c, int ny, int t) {
    const auto b = static_cast<uint8_t>(t);
    const int right = std::min(c.x + SETTLED_AHEAD, SIM_W), left = std::max(c.x - SETTLED_BEHIND, 0) - 1;
    int hi = plane_run_end_fast(c.y, ny, c.x, 1, right, b, b);
    int lo = plane_run_end_fast(c.y, ny, c.x, -1, left, b, b);
    if (hi - lo >= 2 && !(row_without_walls(c.y, lo + 1, hi - 1) && row_without_walls(ny, lo + 1, hi - 1))) {
        hi = std::min(open_run_end(c.y, c.x, 1, hi), open_run_end(ny, c.x, 1, hi));
        lo = std::max(open_run_end(c.y, c.x, -1, lo), open_run_end(ny, c.x, -1, lo));
    }
    settled_run = {type_plane_version, c.y, ny, t, lo + 1, hi - 1, lo == left, hi == right};
}

// In the checked build: the spread that the settled run passed finds nothing.
inline void check_settled(const StepContext& c, const Particle& p, int ny, int r, const SpreadReach& reach) {
#ifdef TEVRIN_CHECK_TYPE_BYTES
    if (quiet_spread_start(c, p, ny, r, reach) != reach.end) {
        std::fprintf(stderr, "tevrin: the settled run of rows %d/%d passed a spread of slot %d that finds a move\n",
                     c.y, ny, c.i);
        std::abort();
    }
#else
    (void)c, (void)p, (void)ny, (void)r, (void)reach;
#endif
}

// The rest of the quiet pixel move's spread, out of line: where the search begins, then
// the search itself, or the blocked stop when every column refuses.
[[gnu::noinline]] void quiet_spread(StepContext& c, Particle& p, int ny, int r, bool was_blocked) {
    const SpreadReach reach = spread_reach(c, r, was_blocked);
    const SettledRun& s = settled_run;
    const SearchSpan span = search_span(c, r, was_blocked);
    // The run is worth looking for where the last quiet spread was in the same row, as
    // the next slots then mostly are; in a world of scattered slots it would serve none
    // of them, and the search's own start is the shorter look.
    const bool row_again = last_spread_row == c.y;
    last_spread_row = c.y;
    if (row_again && quiet_spread_reads_bytes(c, p, ny) &&
        !(run_kept_for(c, ny, c.t) && !(span.from < s.lo && s.cut_left) && !(span.to > s.hi && s.cut_right))) {
        // No run kept for these rows, or the search goes past where it was looked for: find it.
        find_settled_run(c, ny, c.t);
        if (in_settled_run(c, ny, c.t, span)) {
            check_settled(c, p, ny, r, reach);
            p.flags |= FLAG_BLOCKED;
            damp(p, elements[c.t].bounce);
            return;
        }
    }
    const int first = quiet_spread_start(c, p, ny, r, reach);
    if (first != reach.end) {
        // The spread's first try along row ny is the first try aside of the slide.
        liquid_spread_call(c, p, ny, r, was_blocked, first == c.x + r && ny != c.y, first);
        return;
    }
    p.flags |= FLAG_BLOCKED;
    damp(p, elements[c.t].bounce);
}

// The spread of the quiet pixel move finds nothing by the settled run of its rows.
[[gnu::always_inline]] inline bool quiet_spread_settled(const StepContext& c, const Particle& p, int ny, int r,
                                                        bool was_blocked) {
    if (!quiet_spread_reads_bytes(c, p, ny) || !in_settled_run(c, ny, c.t, search_span(c, r, was_blocked)))
        return false;
    check_settled(c, p, ny, r, spread_reach(c, r, was_blocked));
    return true;
}

// The pixel move in a quiet block onto a pixel next to the start pixel, for classes 1
// and 2: the first try and every try of the slide (all onto pixels next to the start
// pixel, none onto it) are refused and change nothing, so what is left of the slide is
// its draw and either the spread or the blocked stop.
[[gnu::always_inline]] inline void quiet_pixel_move(StepContext& c, Particle& p, int ny, bool was_blocked) {
    check_quiet_bytes(c, ny, c.x, c.x);
    p.x = c.start_x;
    p.y = c.start_y;
    if (p.type == 0) return;
    const int r = random_sign();
    if (elements[c.t].movement == 2 && std::fabs(p.vx) < p.vy && !quiet_spread_settled(c, p, ny, r, was_blocked)) {
        quiet_spread(c, p, ny, r, was_blocked);
        return;
    }
    p.flags |= FLAG_BLOCKED;
    damp(p, elements[c.t].bounce);
}

// (nx, ny) is one of the eight pixels around the start pixel.
inline bool next_to_start(const StepContext& c, int nx, int ny) {
    return static_cast<unsigned>(nx - c.x + 1) <= 2u && static_cast<unsigned>(ny - c.y + 1) <= 2u &&
           (nx != c.x || ny != c.y);
}

// One alternative pixel of the slide: on success the float position becomes (new_x,
// new_y) and both velocities are damped. True when the list of alternatives ends here
// (moved, or the mover is gone). `refused`: the try is known to be refused without
// effect (quiet_block), so it is not made.
[[gnu::always_inline]] inline bool slide_to(const MoveSource& src, bool refused, Particle& p, float bounce,
                                            int tx, int ty, float new_x, float new_y) {
    if (refused) return false;
    const Try a = try_move(src, tx, ty);
    if (a == Try::moved) {
        p.x = new_x;
        p.y = new_y;
        damp(p, bounce);
    }
    return a != Try::refused;
}

// Classes 1 and 2: straight along each axis, then one pixel aside either way (the side
// drawn at random), then, for a falling liquid, the spread.
void slide_move(StepContext& c, const MoveSource& src, Particle& p, int nx, int ny, bool was_blocked,
                bool quiet) {
    const float sx = p.x, sy = p.y;  // the start position
    const float bounce = elements[c.t].bounce;
    const bool moves_x = nx != c.x, moves_y = ny != c.y;
    // In a quiet block the tries in column nx (row ny) are refused when it is next to
    // the start pixel; no try below is onto the start pixel itself.
    const bool quiet_x = quiet && static_cast<unsigned>(nx - c.x + 1) <= 2u;
    const bool quiet_y = quiet && static_cast<unsigned>(ny - c.y + 1) <= 2u;
    // A straight try onto (nx, ny) itself, when the other axis does not move, was just
    // refused by the pixel move and is not repeated: nothing has changed since.
    if (moves_x && moves_y && slide_to(src, quiet_x, p, bounce, nx, c.y, c.ax, sy)) return;
    if (moves_y && moves_x && slide_to(src, quiet_y, p, bounce, c.x, ny, sx, c.ay)) return;
    const int r = random_sign();
    const float fr = static_cast<float>(r);
    if (moves_y && slide_to(src, quiet_y, p, bounce, c.x + r, ny, sx + fr, c.ay)) return;
    if (moves_y && slide_to(src, quiet_y, p, bounce, c.x - r, ny, sx - fr, c.ay)) return;
    if (moves_x && slide_to(src, quiet_x, p, bounce, nx, c.y + r, c.ax, sy + fr)) return;
    if (moves_x && slide_to(src, quiet_x, p, bounce, nx, c.y - r, c.ax, sy - fr)) return;

    if (elements[c.t].movement == 2 && std::fabs(p.vx) < p.vy) {
        // The spread's first try along row ny is the first try aside above.
        liquid_spread(c, src, p, ny, r, was_blocked, moves_y, c.x + r);
        return;
    }
    p.flags |= FLAG_BLOCKED;
    damp(p, bounce);
}

}  // namespace

void advance_position_sampled(StepContext& c) {
    Particle& p = step_particle(c);
    float m = std::max(std::fabs(p.vx), std::fabs(p.vy));
    if (m >= SAMPLE_DISTANCE) {
        float dx = SAMPLE_DISTANCE * p.vx / m;
        float dy = SAMPLE_DISTANCE * p.vy / m;
        float probe_x = p.x, probe_y = p.y;
        for (;;) {
            m -= SAMPLE_DISTANCE;
            if (m <= 0.0f) break;
            probe_x += dx;
            probe_y += dy;
            if (sample_blocked(to_pixel(probe_x), to_pixel(probe_y))) {
                // Stops at the first blocked sample, inside the obstacle; the pixel move
                // decides what happens there.
                p.x = probe_x;
                p.y = probe_y;
                c.ax = p.x;
                c.ay = p.y;
                return;
            }
        }
    }
    p.x += p.vx;
    p.y += p.vy;
    c.ax = p.x;
    c.ay = p.y;
}

namespace {

// The block of a particle whose 3 x 3 block was quiet at step 9 (in open cells), in a
// frame where some element changed in place: still quiet when the mover is still c.t,
// which refuses itself and whose particles have not changed element this frame
// (changed_elements), so that the type bytes c.t that its block holds now name
// particles of c.t.
inline bool still_quiet(const StepContext& c, const Particle& p) {
    const auto t = static_cast<unsigned>(c.t);
    return p.type == c.t && t < static_cast<unsigned>(ELEMENT_COUNT) && refuses_itself[t] &&
           !((changed_elements >> t) & 1) && type_plane_valid &&
           plane_block_all_of_type<3>(c.x - 1, c.y - 1, t);
}

// The pixel move of every case but the quiet one (pixel_move), out of line so that the
// quiet move keeps its few values in registers.
[[gnu::noinline]] void moving_pixel_move(StepContext& c, Particle& p, int nx, int ny, bool quiet) {
    if (in_world_border(nx, ny)) {
        remove_current(c);
        return;
    }
    bool was_blocked = (p.flags & FLAG_BLOCKED) != 0;
    p.flags &= ~FLAG_BLOCKED;
    if (quiet) check_quiet_bytes(c, ny, c.x, c.x);
    const MoveSource src = move_source(c.i, c.x, c.y);
    if (quiet && next_to_start(c, nx, ny)) {
        // refused (see pixel_move)
    } else if (try_move(src, nx, ny) == Try::moved) {
        return;
    }

    p.x = c.start_x;
    p.y = c.start_y;
    if (p.type == 0) return;
    if (elements[c.t].movement == 0)
        bounce_move(c, src, p, nx, ny);
    else
        slide_move(c, src, p, nx, ny, was_blocked, quiet);
}

}  // namespace

void pixel_move(StepContext& c) {
    Particle& p = step_particle(c);
    const int nx = to_pixel(p.x), ny = to_pixel(p.y);
    // Quiet block: at step 9 the 3 x 3 block held only c.t, which refuses itself, in open
    // cells (walls do not change during the pass). While every type byte is still
    // trusted nothing has changed an element or written the map since (set_type,
    // create_particle and remove_particle all drop the trust, and only this pixel move
    // moves anything); else the block is looked at again (still_quiet). Then a try onto
    // a pixel next to the start pixel is refused and changes nothing, so it is not made
    // (checked in the sanitizer build).
    const bool quiet = c.same3 && (all_type_bytes_trusted || still_quiet(c, p));
    if (quiet && next_to_start(c, nx, ny) && !in_world_border(nx, ny) && elements[c.t].movement != 0) {
        const bool was_blocked = (p.flags & FLAG_BLOCKED) != 0;
        p.flags &= ~FLAG_BLOCKED;
        quiet_pixel_move(c, p, ny, was_blocked);
        return;
    }
    if (nx == c.x && ny == c.y && !in_world_border(nx, ny)) {
        // Onto the start pixel itself: the movement rule lets the particle stay, with no
        // other effect (attempt_move, try_open_move); what is left is the blocked flag.
        p.flags &= ~FLAG_BLOCKED;
        return;
    }
    moving_pixel_move(c, p, nx, ny, quiet);
}
