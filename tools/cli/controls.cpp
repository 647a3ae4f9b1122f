// The runner's stick-figure controls: parsing the "FRAME:BITS,..." list and setting
// the control and facing words.
#include "tools/cli/controls.h"

#include <charconv>
#include <climits>

#include "sim/stickman.h"
#include "sim/world.h"

namespace {

// A whole decimal number in lo..hi filling the text exactly.
bool whole_number(const std::string& text, int lo, int hi, int& out) {
    const char* end = text.data() + text.size();
    int v = 0;
    // std::from_chars takes no leading blank and no '+', and it stops at the first character it
    // cannot use, so "12x" leaves r.ptr short of end and is refused. A number too large for int
    // comes back as an error code.
    auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// Items collect in a local list that is moved to out only after the last one passes, so a failed
// parse leaves out as it was. "0:2,30:0" gives {0, 2} and {30, 0}. An empty text or a trailing
// comma yields an empty item, which has no colon and fails.
bool parse_controls(const std::string& text, std::vector<ControlChange>& out, std::string& error) {
    std::vector<ControlChange> list;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            error = "'" + item + "' is not FRAME:BITS";
            return false;
        }
        ControlChange change{};
        const std::string frame = item.substr(0, colon), bits = item.substr(colon + 1);
        // Tested ahead of whole_number, whose range check would refuse "-1" too, but with the less
        // exact message.
        if (!frame.empty() && frame[0] == '-') {
            error = "'" + item + "': FRAME must not be negative";
            return false;
        }
        if (!whole_number(frame, 0, INT_MAX, change.frame)) {
            error = "'" + item + "': FRAME must be a whole number";
            return false;
        }
        if (!whole_number(bits, 0, 15, change.bits)) {
            error = "'" + item + "': BITS must be a whole number in 0..15";
            return false;
        }
        if (!list.empty() && change.frame <= list.back().frame) {
            error = "'" + item + "': frames must be in increasing order";
            return false;
        }
        list.push_back(change);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    out = std::move(list);
    return true;
}

void apply_control(int bits) {
    const int word = stickman_word(stickman[STICKMAN_CONTROL]);
    const int turns = STICK_LEFT | STICK_RIGHT;
    // A turn bit set in the old word and clear in the new one counts as released: going from 1 to
    // 2 gives 1 & 3 & ~2 = 1. Facing receives the whole old word, so the word must be read before
    // the next line overwrites it.
    if ((word & turns & ~bits) != 0) stickman[STICKMAN_FACING] = static_cast<float>(word);
    stickman[STICKMAN_CONTROL] = static_cast<float>(bits);
}
