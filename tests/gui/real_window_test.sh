#!/bin/sh
# Real-window test: starts its own Xvfb, runs the program in it from an empty temporary
# working directory, checks on a screenshot that the window has the expected size,
# closes it with a window-manager close request and expects exit status 0.
# Usage: real_window_test.sh TEVRIN CLOSE_WINDOW WIDTH HEIGHT [PROGRAM ARGUMENTS...]
set -u
tevrin=$(realpath "$1")
close_window=$(realpath "$2")
want_w=$3
want_h=$4
shift 4

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients; it
# ends by itself when its last client (the program) has gone.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -terminate 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset SDL_VIDEODRIVER

# A program that never ends is stopped after a minute (status 124).
mkdir "$work/run"
(cd "$work/run" && exec timeout 60 "$tevrin" "$@") >"$work/tevrin.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tevrin$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no visible window named Tevrin"

# The window's own pixels, as a screenshot tool sees them. (Only its size is read here:
# the library picks a DirectColor visual where the server has one, whose colours xwd -id
# does not translate; a screenshot of the root window shows them right.)
xwd -silent -id "$window" >"$work/shot.xwd" || fail "xwd could not take the screenshot"
size=$(xwdtopnm "$work/shot.xwd" 2>/dev/null | pnmfile) || fail "the screenshot could not be read"
case "$size" in
    *" $want_w by $want_h "*) ;;
    *) fail "screenshot: $size, expected $want_w by $want_h" ;;
esac

"$close_window" "$window" || fail "the close request could not be sent"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -ne 124 ] || fail "the program did not end after the close request"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "window $want_w x $want_h, closed with status 0"
