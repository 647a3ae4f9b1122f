#!/bin/sh
# The self-update end to end, under Xvfb against a real tevrin-server on 127.0.0.1.
# The next version's program is signed with the test key and published; this version's
# program, copied into a temporary folder and started from there, shows the update
# notice; a click on it and Enter in the confirmation download, check, install and start
# the new program, which completes the update.
#   mode "update": the new program shows "Tevrin обновлена!", the backup is gone and the
#     file under the program's name is the new build.
#   mode "write-failure": files may not grow beyond 64 KiB, so writing the new program
#     fails; "Провал обновления - попробуйте версию поновее." is shown and the old
#     program stays under its name, whole, and starts again.
#   mode "bad-signature": the release is published with a signature made for another
#     version; "Провал загрузки обновлений" is shown and nothing on disk changes.
# Usage: update_e2e_test.sh MODE THIS_PROGRAM THIS_VERSION NEXT_PROGRAM NEXT_VERSION SERVER SECRET_KEY
#                           TEXT_SHOWN
. "$(dirname "$0")/../gui/xvfb_session.sh"
mode=$1
this_program=$(realpath "$2")
this_version=$3
next_program=$(realpath "$4")
next_version=$5
server=$(realpath "$6")
secret_key=$(realpath "$7")
text_shown=$(realpath "$8")

server_pid=""
new_pid=""
keeper_pid=""
trap 'stop_rest; cleanup' EXIT
stop_rest() {
    [ -n "$new_pid" ] && kill "$new_pid" 2>/dev/null
    [ -n "$keeper_pid" ] && kill "$keeper_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
}

# The service on a free port, with the next version published.
signed_version=$next_version
[ "$mode" = bad-signature ] && signed_version=$(echo "$next_version" | awk -F. '{ print $1 "." $2 + 1 }')
"$server" release sign --key "$secret_key" --version "$signed_version" --architecture Linux64 \
    --instruction-set SSE2 --program "$next_program" --out "$work/next.sig" 2>"$work/sign.log" ||
    fail "release sign failed"
"$server" release add --version "$next_version" --architecture Linux64 --instruction-set SSE2 \
    --program "$next_program" --signature "$work/next.sig" --data "$work/data" 2>"$work/add.log" ||
    fail "release add failed"
"$server" serve --listen 127.0.0.1:0 --data "$work/data" 2>"$work/server.log" &
server_pid=$!
port=""
i=0
while [ -z "$port" ] && [ $i -lt 100 ]; do
    port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
    [ -n "$port" ] || sleep 0.1
    i=$((i + 1))
done
[ -n "$port" ] || fail "tevrin-server did not start"

mkdir -p "$work/run"
cp "$this_program" "$work/run/tevrin"
start_xvfb 1024x768
# Xvfb ends with its last client; between the old program's end and the new one's
# window this waiting client (for a window that never comes) keeps it up.
xdotool search --sync --name "^no window has this name$" >/dev/null 2>&1 &
keeper_pid=$!
if [ "$mode" = write-failure ]; then
    # Files may not grow beyond 128 blocks of 512 bytes; the signal that would end the
    # program is ignored, so that the write fails as on a full disk.
    (cd "$work/run" && trap '' XFSZ && ulimit -f 128 && exec timeout 60 ./tevrin "server:127.0.0.1:$port") \
        >"$work/tevrin.log" 2>&1 &
else
    (cd "$work/run" && exec timeout 60 ./tevrin "server:127.0.0.1:$port") >"$work/tevrin.log" 2>&1 &
fi
app_pid=$!
window=$(find_window)
[ -n "$window" ] || fail "no visible window named Tevrin"
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X
win_y=$Y

shot() {
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/$1.ppm" 2>/dev/null ||
        fail "screenshot $1 could not be taken"
}
# True when a screenshot taken within TRIES fifths of a second shows TEXT at (X, Y) in
# colour RRGGBB (compared left of the dialogs' right edge only).
text_seen() {
    tries=$1
    shift
    i=0
    while [ $i -lt "$tries" ]; do
        shot "wait"
        "$text_shown" "$work/wait.ppm" "$win_x" "$win_y" 1 "$1" "$2" "$3" "$4" 426 >"$work/text.log" && return 0
        sleep 0.2
        i=$((i + 1))
    done
    return 1
}
wait_text() {
    text_seen 75 "$@" && return 0
    cat "$work/text.log" >&2
    fail "the screen does not show \"$4\""
}
# A press held over a few frames at framebuffer point (X, Y).
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}

# The notice: its label ends at x 596.
wait_text R596 365 FFD820 "Новая версия - кликни сюда!"
# Clicked again if a click came before the window took the pointer.
question="Вы точно хотите обновить Tevrin?"
click 590 368
text_seen 10 194 180 FFD820 "$question" || click 590 368
wait_text 194 180 FFD820 "$question"
wait_text 194 198 FFFFFF "Эта версия: $this_version, Новая версия: $next_version."
xdotool key Return

if [ "$mode" != update ]; then
    wait_text 194 180 FF4020 "Ошибка:"
    if [ "$mode" = write-failure ]; then
        wait_text 194 198 FFFFFF "Провал обновления - попробуйте версию поновее."
    else
        wait_text 194 198 FFFFFF "Провал загрузки обновлений"
        grep -q "Bad signature!" "$work/tevrin.log" || fail "no diagnostic line on standard output"
    fi
    cmp -s "$work/run/tevrin" "$this_program" || fail "the program file changed"
    leftovers=$(ls -A "$work/run" | grep -v -x -e tevrin -e tevrin.def -e tevrin.host -e stamps)
    [ -z "$leftovers" ] || fail "left behind: $leftovers"
    xdotool key Return
    sleep 0.3
    xdotool key q
    sleep 0.3
    xdotool key Return
    wait_program
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    # The program under its name still starts.
    start_program "$work/run/tevrin" "server:127.0.0.1:$port"
    window=$(find_window)
    [ -n "$window" ] || fail "the program does not start again after the failed update"
    xdotool mousemove --window "$window" 300 200 key q
    sleep 0.3
    xdotool key Return
    wait_program
    [ "$status" -eq 0 ] || fail "the restarted program ended with status $status"
    echo "$mode: refused; the old program stayed whole under its name and starts again"
    exit 0
fi

# The old program ends; the new one takes over the display.
wait_program
[ "$status" -eq 0 ] || fail "the old program ended with status $status, expected 0"
window=$(find_window)
[ -n "$window" ] || fail "the new program has no window"
new_pid=$(xdotool getwindowpid "$window" 2>/dev/null)
wait_text 194 180 A0A0FF "Обновлено"
wait_text 194 198 FFFFFF "Tevrin обновлена!"
cmp -s "$work/run/tevrin" "$next_program" || fail "the file under the program's name is not the new build"
[ ! -e "$work/run/tevrin_update" ] || fail "the backup tevrin_update is still there"
leftovers=$(ls -A "$work/run" | grep -v -x -e tevrin -e tevrin.def -e tevrin.host -e stamps)
[ -z "$leftovers" ] || fail "left behind: $leftovers"
# The new program wrote its own version into the preferences.
version=$(tail -c 3 "$work/run/tevrin.def" | od -An -tu1 | tr -s ' ' | sed 's/^ //; s/ $//')
[ "$version" = "$(echo "$next_version" | tr . ' ') 0" ] || fail "tevrin.def records '$version'"

xdotool key Return
sleep 0.3
xdotool mousemove --window "$window" 300 200 key q
sleep 0.3
xdotool key Return
i=0
while kill -0 "$new_pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$new_pid" 2>/dev/null && fail "the new program did not end after q and Enter"
new_pid=""
echo "updated to $next_version: the new program completed the update and the backup is gone"
