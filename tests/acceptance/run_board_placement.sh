#!/usr/bin/env bash
# Runs board_placement.py on virtual screens of 1024x768, 1366x768 and
# 800x600 in turn, each with openbox, a D-Bus session and a runtime folder
# of its own (where the board shares its pins with the library).
# Usage: run_board_placement.sh LPTLAB LPTLAB_BOARD
set -uo pipefail
here=$(dirname "$(realpath "$0")")
status=0
for screen in 1024x768 1366x768 800x600; do
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- bash -c '
        openbox >/dev/null 2>&1 & wm=$!
        timeout 60 /usr/bin/python3 "$0/board_placement.py" "$@"; status=$?
        kill $wm 2>/dev/null
        exit $status
    ' "$here" "$@" "$screen" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2) || status=1
    rm -rf "$runtime"
done
exit $status
