#!/usr/bin/env bash
# Runs acceptance.py against PROGRAM on a virtual X display with a window
# manager and a D-Bus session of its own (where the accessibility bus starts).
# The session starts inside the display, so that the accessibility registry,
# which types the keys, knows the display.
# Usage: run_acceptance.sh PROGRAM [--smoke]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
exec timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    /usr/bin/python3 "$0/acceptance.py" "$@"; status=$?
    kill $wm 2>/dev/null
    exit $status
' "$here" "$@" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2)
