#!/bin/sh
# Installs the Debian 12 packages that are missing for building and running Tevrin and
# its save service ("run"), or also for their tests, benchmarks and fuzzing ("test":
# the servers and the browser the tests start). Uses sudo when not root. Installs
# nothing when everything is present.
set -eu

RUN_PACKAGES="g++ make cmake ninja-build pkg-config libsdl2-dev libbz2-dev nlohmann-json3-dev libsecret-1-dev nettle-dev
  libsodium-dev libmicrohttpd-dev libsqlite3-dev libpq-dev libpqxx-dev libpng-dev"
TEST_PACKAGES="$RUN_PACKAGES libgtest-dev googletest libbenchmark-dev bzip2 xvfb xdotool x11-apps libx11-dev netpbm clang libclang-rt-14-dev dbus libglib2.0-bin gnome-keyring
  tinyproxy nginx wrk postgresql chromium chromium-driver python3-selenium"

case "${1:-run}" in
  run) wanted=$RUN_PACKAGES ;;
  test) wanted=$TEST_PACKAGES ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "Missing packages:$missing (run as root or install sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
