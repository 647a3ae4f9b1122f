#!/bin/sh
# Real-window test: starts its own Xvfb, runs the program in it from an empty temporary
# working directory, checks on a screenshot that the window has the expected size,
# closes it with a window-manager close request and expects exit status 0.
# Usage: real_window_test.sh TEVRIN CLOSE_WINDOW WIDTH HEIGHT [PROGRAM ARGUMENTS...]
. "$(dirname "$0")/xvfb_session.sh"
tevrin=$1
close_window=$(realpath "$2")
want_w=$3
want_h=$4
shift 4

start_xvfb 1600x1200
start_program "$tevrin" "$@"
window=$(find_window)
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
wait_program
[ "$status" -ne 124 ] || fail "the program did not end after the close request"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"

# The start-up wrote the preferences: 17 bytes for nobody logged in and no proxy, the
# scale (byte 9) as the command line gave it.
prefs="$work/run/tevrin.def"
[ -f "$prefs" ] || fail "no tevrin.def in the working directory"
[ "$(wc -c <"$prefs")" -eq 17 ] || fail "tevrin.def is $(wc -c <"$prefs") bytes, expected 17"
scale=$(od -An -tu1 -j8 -N1 "$prefs" | tr -d ' ')
[ "$scale" -eq $((want_w / 626)) ] || fail "tevrin.def keeps scale $scale"
echo "window $want_w x $want_h, closed with status 0, preferences written"
