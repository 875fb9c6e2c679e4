#!/usr/bin/env bash
# Runs exercise_view.py with lptlab-board on a virtual X display, with
# a window manager, a D-Bus session and a runtime folder of their own (where
# the board shares its pins with the library).
# Usage: run_exercise_view.sh LPTLAB_BOARD COUNT_LEDS
set -euo pipefail
here=$(dirname "$(realpath "$0")")
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    /usr/bin/python3 "$0/exercise_view.py" "$@"; status=$?
    kill $wm 2>/dev/null
    exit $status
' "$here" "$@" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2)
