#!/usr/bin/env bash
# Runs wayland_native.py in a headless Wayland session of mutter's with no
# Xwayland, and a D-Bus session of its own (where the accessibility bus starts).
# Usage: run_wayland_native.sh LPTLAB LPTLAB_BOARD
set -uo pipefail
here=$(dirname "$(realpath "$0")")
runtime=$(mktemp -d) # the session's sockets
trap 'rm -rf "$runtime"' EXIT
# mutter runs the check as its session's program, and ends with it.
timeout 90 env -u DISPLAY XDG_RUNTIME_DIR="$runtime" dbus-run-session -- \
    mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 -- \
    timeout 60 /usr/bin/python3 "$here/wayland_native.py" "$(realpath "$1")" "$(realpath "$2")" \
    2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e "^libmutter-Message" -e "^Window manager warning" \
                 -e "^(mutter:" -e "^$" >&2)
