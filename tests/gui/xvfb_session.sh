# Shared by the real-window tests (sourced, POSIX sh): a private Xvfb, the program
# started in it from an empty temporary working directory, and clean-up on exit.
#   start_xvfb WIDTHxHEIGHT      starts Xvfb on a free display and exports DISPLAY
#   start_program TEVRIN ARGS... runs the program (stopped after PROGRAM_SECONDS: status 124)
#   find_window                  prints the id of the visible window named Tevrin
#   wait_program                 waits for the program; sets $status to its exit status
#   wait_until SECONDS COMMAND.. runs COMMAND every fifth of a second until it succeeds;
#                                false if it never did within SECONDS
#   fail MESSAGE                 reports, shows the logs and exits 1
# $work is the temporary directory; the program runs in $work/run.
# Clean-up on exit (also when the test is interrupted or terminated) stops every process
# the test started: the process group of each program run (timeout makes one, so it holds
# whatever the program started itself), any process still working in $work (such as a
# program that another one started and that left the group), and the X server.
set -u
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
app_groups=""
PROGRAM_SECONDS=${PROGRAM_SECONDS:-100}

# Pids of this user's processes whose working directory lies in $work.
processes_in_work() {
    for dir in /proc/[0-9]*; do
        cwd=$(readlink "$dir/cwd" 2>/dev/null) || continue
        case "$cwd" in "$work" | "$work"/*) echo "${dir#/proc/}" ;; esac
    done
}

# Sends SIGNAL to the recorded process groups and to the processes left in $work.
signal_started() {
    for group in $app_pid $app_groups; do kill "-$1" "-$group" 2>/dev/null; done
    for pid in $(processes_in_work); do [ "$pid" != $$ ] && kill "-$1" "$pid" 2>/dev/null; done
}

cleanup() {
    trap - EXIT INT TERM HUP
    cd /
    signal_started TERM
    # A program that ignores the request is stopped for good after two seconds.
    i=0
    while [ -n "$(processes_in_work)" ] && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
    signal_started KILL
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

wait_until() {
    deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Xvfb picks a free display itself and writes its number once it accepts clients; it
# ends by itself when its last client (the program) has gone. (While it looks for a free
# display it logs the numbers that are in use by other servers.)
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -terminate 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 30 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset SDL_VIDEODRIVER
}

start_program() {
    program=$(realpath "$1")
    shift
    mkdir -p "$work/run"
    (cd "$work/run" && exec timeout "$PROGRAM_SECONDS" "$program" "$@") >"$work/tevrin.log" 2>&1 &
    app_pid=$!
}

# The program may take a while to start in the sanitizer build on a busy machine.
find_window() {
    timeout 60 xdotool search --sync --onlyvisible --name '^Tevrin$' 2>/dev/null | head -n 1
}

wait_program() {
    status=0
    wait "$app_pid" || status=$?
    app_groups="$app_groups $app_pid"
    app_pid=""
}
