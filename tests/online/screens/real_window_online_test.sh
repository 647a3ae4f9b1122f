#!/bin/sh
# The online screens in a real window under Xvfb, driven with xdotool as a user would,
# against a real tevrin-server on a free port of 127.0.0.1 with a temporary database:
# paint a block of dust, log in through the dialog, save the world online (published),
# clear the world, find the save in the browser and see its thumbnail, open it and see
# the dust back in the world; then q and Enter quit with exit status 0.
# Usage: real_window_online_test.sh TEVRIN TEVRIN_SERVER COUNT_PIXELS
. "$(dirname "$0")/../../gui/xvfb_session.sh"
tevrin=$1
server=$(realpath "$2")
count_pixels=$(realpath "$3")

DUST=FFE0A0
TOLERANCE=60

# The service, on a port nothing listens on.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/service"
printf 'xvfb-pass-1' | "$server" user add tester --data "$work/service" 2>"$work/useradd.log" ||
    fail "the account could not be made"
"$server" serve --listen "127.0.0.1:$port" --data "$work/service" 2>"$work/server.log" &
server_pid=$!
stop_server() { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; }
i=0
until /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || { stop_server; fail "tevrin-server did not start"; }
    sleep 0.1
done

start_xvfb 1000x700
start_program "$tevrin" "server:127.0.0.1:$port"
window=$(find_window)
[ -n "$window" ] || { stop_server; fail "no visible window named Tevrin"; }
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X
win_y=$Y

at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }
click() { at "$1" "$2"; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.3; }
drag_row() {
    at "$1" "$3"
    xdotool mousedown 1
    x=$1
    while [ "$x" -lt "$2" ]; do x=$((x + 10)); at "$x" "$3"; done
    xdotool mouseup 1
    sleep 0.15
}
key() { xdotool key "$1"; sleep 0.2; }
type_text() { xdotool type --delay 120 "$1"; sleep 0.2; }
shot() {
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm" 2>/dev/null ||
        { stop_server; fail "screenshot $1 could not be taken"; }
}
dust() {
    "$count_pixels" "$work/$1.ppm" $((win_x + $2)) $((win_y + $3)) "$4" "$5" "$DUST" "$TOLERANCE" || echo "unreadable"
}
# seen some|none COLOUR X Y W H [TOLERANCE]: waits (up to 10 s) until the framebuffer
# rectangle holds pixels of the colour (or none of them); false when it never does.
seen() {
    i=0
    while [ $i -lt 40 ]; do
        xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/poll.ppm" 2>/dev/null
        n=$("$count_pixels" "$work/poll.ppm" $((win_x + $3)) $((win_y + $4)) "$5" "$6" "$2" "${7:-8}" 2>/dev/null || echo 0)
        if [ "$1" = some ] && [ "$n" -gt 0 ]; then return 0; fi
        if [ "$1" = none ] && [ "$n" -eq 0 ]; then return 0; fi
        sleep 0.25
        i=$((i + 1))
    done
    return 1
}
# wait_for ...: as seen, failing the test when it never comes; so that keys go to a
# screen that is up and screenshots show what has arrived.
wait_for() { seen "$@" || { stop_server; fail "waited in vain for $1 $2 in $3,$4 ${5}x$6"; }; }
# click_until X Y some|none COLOUR RX RY RW RH: clicks until the screen answers; a loaded
# machine may run a pass of the main loop slower than a click, which it then misses.
click_until() {
    x=$1
    y=$2
    shift 2
    for try in 1 2 3; do
        at "$x" "$y"
        xdotool mousedown 1
        sleep 0.5
        xdotool mouseup 1
        seen "$@" && return 0
    done
    stop_server
    fail "no answer to the click at $x,$y"
}
GREY=C0C0C0                # the frames of the dialogs and of the browser's query box

number() { case "$1" in *[!0-9]* | "") stop_server; fail "a screenshot could not be read" ;; esac; }

at 300 200
key space                  # pause, so that the dust stays where it is painted
for y in 140 144 148 152 156 160 164; do
    drag_row 200 400 $y    # a block of dust, the tool of the left button at start
done
at 500 300
shot painted

click_until 540 415 some $GREY 210 152 192 1   # the login button
type_text tester
key Tab
type_text xvfb-pass-1
key Return
wait_for none $GREY 210 152 192 1

click_until 100 415 some $GREY 210 110 192 1   # save online: the dialog
type_text Xvfbworld
click 225 264              # publish
key Return
wait_for none $GREY 210 110 192 1

click_until 490 415 none $DUST 150 120 300 60 $TOLERANCE   # clear the world
at 500 300
shot cleared

click_until 8 415 some $GREY 48 8 430 1        # the browser
type_text Xvfbworld        # searched once typing has paused (Enter would open a lone result)
at 300 300
wait_for some $DUST 10 38 102 64 $TOLERANCE
shot browser

click_until 60 70 some $DUST 150 120 300 60 $TOLERANCE   # open the first result
at 500 300
sleep 0.5
shot opened

painted=$(dust painted 150 120 300 60)
cleared=$(dust cleared 150 120 300 60)
thumb=$(dust browser 10 38 102 64)
opened=$(dust opened 150 120 300 60)
echo "dust painted: $painted, after clearing: $cleared, in the thumbnail: $thumb, after opening: $opened"
for n in "$painted" "$cleared" "$thumb" "$opened"; do number "$n"; done
[ "$painted" -ge 2000 ] || { stop_server; fail "the block holds only $painted dust pixels"; }
[ "$cleared" -eq 0 ] || { stop_server; fail "clearing left $cleared dust pixels"; }
[ "$thumb" -ge 3 ] || { stop_server; fail "the browser shows no thumbnail of the save"; }
[ "$opened" -ge $((painted * 9 / 10)) ] || { stop_server; fail "the opened world holds $opened of $painted dust pixels"; }

at 300 200
key q
key Return
wait_program
stop_server
[ "$status" -ne 124 ] || fail "the program did not end after q and Enter"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "logged in, saved online, browsed and opened the save in a real window"
