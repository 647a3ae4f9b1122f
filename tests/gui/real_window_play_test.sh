#!/bin/sh
# End-to-end test in a real window under Xvfb, played with xdotool as a user would:
# pause, draw a floor of wall, pick SAND from its menu section, paint a stroke, and see
# the sand fall onto the floor once the pause is lifted (whole-screen screenshots, sand
# counted by colour in the world area); then q and Enter quit with exit status 0. The
# menu picks and the toolbar's pause button are quick clicks (xdotool click: press and
# release at once, usually within one frame), which must not be lost.
# Usage: real_window_play_test.sh TEVRIN COUNT_PIXELS SCALE
PROGRAM_SECONDS=200
. "$(dirname "$0")/xvfb_session.sh"
tevrin=$1
count_pixels=$(realpath "$2")
scale=$3

SAND=FFD090
TOLERANCE=40

start_xvfb 1600x1200
start_program "$tevrin" "scale:$scale"
window=$(find_window)
[ -n "$window" ] || fail "no visible window named Tevrin"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the window on the screen
win_x=$X
win_y=$Y

# The pointer at framebuffer point (x, y), resting there for a few frames even in the
# sanitizer build on a loaded machine; keys go to the window under it.
at() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)); sleep 0.25; }
# A quick click, press and release sent together.
click() { at "$1" "$2"; xdotool click 1; sleep 0.25; }
# A freehand drag along row y from x1 to x2.
drag_row() {
    at "$1" "$3"
    xdotool mousedown 1
    x=$1
    while [ "$x" -lt "$2" ]; do x=$((x + 10)); at "$x" "$3"; done
    xdotool mouseup 1
    sleep 0.15
}
key() { xdotool key "$1"; sleep 0.2; }
# Menu buttons: section i on the right edge, the k-th item of a section from the right.
section() { at 617 $((271 + 16 * $1)); }
item() { click $((586 - 31 * $1)) 392; }

# A whole-screen screenshot (the window's own xwd has wrong colours under DirectColor),
# brought to 8 bits per channel (xwdtopnm writes 16 while the program's colour map is in).
shot() {
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm" 2>/dev/null ||
        fail "screenshot $1 could not be taken"
}
# Sand-coloured pixels of a screenshot inside the framebuffer rectangle x, y, w, h.
sand() {
    "$count_pixels" "$work/$1.ppm" $((win_x + $2 * scale)) $((win_y + $3 * scale)) $(($4 * scale)) \
        $(($5 * scale)) "$SAND" "$TOLERANCE" || echo "unreadable"
}

# The sand-coloured pixels of the stroke and of the space above the floor on a fresh
# screenshot NAME, in $stroke and $floor; false if the screenshot could not be read.
count_sand() {
    shot "$1"
    stroke=$(sand "$1" 240 90 120 20)
    floor=$(sand "$1" 150 250 300 50)
    for n in "$stroke" "$floor"; do
        case "$n" in *[!0-9]* | "") return 1 ;; esac
    done
}
# Two screenshots NAME in a row agree on both counts.
steady() {
    previous="$stroke $floor"
    count_sand "$1" || fail "a screenshot could not be read"
    [ "$stroke $floor" = "$previous" ]
}
# The stroke is painted and the picture is steady.
stroke_painted() { steady before && [ "$stroke" -ge 300 ]; }
# The sand has left the stroke and lies above the floor.
sand_landed() {
    count_sand running || fail "a screenshot could not be read"
    [ "$stroke" -le $((stroke_before / 10)) ] && [ "$floor" -ge $((stroke_before / 2)) ]
}

click 617 415              # pause, by the toolbar's button
section 0
item 9                     # solid wall (the tenth wall tool)
drag_row 150 450 300       # the floor: cell row 75, y 300..303
section 5                  # powders: DUST STNE SNOW CNCT SALT BRMT SAND BGLA
item 6
drag_row 250 350 100       # the stroke of sand
at 500 200                 # the brush outline away from the sand
# The frames come as fast as the machine allows, so each state is waited for.
stroke=-1 floor=-1
wait_until 30 stroke_painted || fail "the stroke holds only $stroke sand pixels"
stroke_before=$stroke
key space                  # on
wait_until 60 sand_landed
key space                  # pause again for a steady picture
stroke=-1 floor=-1
wait_until 30 steady after || fail "the picture did not settle after the pause"
stroke_after=$stroke
floor_after=$floor
echo "sand in the stroke: $stroke_before, then $stroke_after; above the floor: $floor_after"
[ "$stroke_after" -le $((stroke_before / 10)) ] || fail "the sand did not leave the stroke"
[ "$floor_after" -ge $((stroke_before / 2)) ] || fail "the sand did not land on the floor"

at 300 200
key q
key Return
wait_program
[ "$status" -ne 124 ] || fail "the program did not end after q and Enter"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "played at scale $scale; quit with status 0"
