#!/bin/sh
# Runs a command against a real Secret Service of its own: a private D-Bus session
# with gnome-keyring's secret store, unlocked, in a temporary home that is removed
# afterwards. Usage: with_keyring.sh COMMAND [ARGUMENTS...]
set -eu
if [ -z "${TEVRIN_KEYRING_INSIDE:-}" ]; then
    home=$(mktemp -d /tmp/tevrin-keyring-XXXXXX)
    trap 'rm -rf "$home"' EXIT
    chmod 700 "$home"
    status=0
    HOME=$home XDG_RUNTIME_DIR=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
        TEVRIN_KEYRING_INSIDE=1 dbus-run-session -- "$0" "$@" || status=$?
    exit $status
fi

# Inside the session: start the store, wait until it owns its bus name, run the command.
printf '%s' "tevrin-test" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
trap 'kill $keyring 2>/dev/null || true' EXIT
tries=0
until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "with_keyring.sh: the Secret Service did not start" >&2
        exit 1
    fi
    sleep 0.1
done
"$@"
