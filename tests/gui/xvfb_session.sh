# Shared by the real-window tests (sourced, POSIX sh): a private Xvfb, the program
# started in it from an empty temporary working directory, and clean-up on exit.
#   start_xvfb WIDTHxHEIGHT      starts Xvfb on a free display and exports DISPLAY
#   start_program TEVRIN ARGS... runs the program (stopped after a minute: status 124)
#   find_window                  prints the id of the visible window named Tevrin
#   wait_program                 waits for the program; sets $status to its exit status
#   fail MESSAGE                 reports, shows the logs and exits 1
# $work is the temporary directory; the program runs in $work/run.
set -u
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
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -terminate 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    i=0
    while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset SDL_VIDEODRIVER
}

start_program() {
    program=$(realpath "$1")
    shift
    mkdir -p "$work/run"
    (cd "$work/run" && exec timeout 60 "$program" "$@") >"$work/tevrin.log" 2>&1 &
    app_pid=$!
}

find_window() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Tevrin$' 2>/dev/null | head -n 1
}

wait_program() {
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
}
