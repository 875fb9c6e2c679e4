#!/usr/bin/env bash
# Runs board_placement.py on virtual screens of 800x600, 1024x768, 1366x768
# and 1920x1080 in turn, each with a D-Bus session and a runtime folder of
# its own (where the board shares its pins with the library); the script
# starts each window manager once on each.
# Usage: run_board_placement.sh LPTLAB LPTLAB_BOARD [WM...] [--shots FOLDER]
set -uo pipefail
here=$(dirname "$(realpath "$0")")
status=0
for screen in 800x600 1024x768 1366x768 1920x1080; do
    echo "--- $screen (at $SECONDS s)"
    runtime=$(mktemp -d)
    # The time limit inside, so that xvfb-run still ends its display.
    XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 ${screen}x24" dbus-run-session -- \
        timeout 300 /usr/bin/python3 "$here/board_placement.py" "$1" "$2" "$screen" "${@:3}" \
        2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR -e "^Window manager warning" \
                     -e "^(mutter:" -e "^libmutter-Message" -e "^$" -e glamor -e "^VALMIRE: using" >&2) || status=1
    rm -rf "$runtime"
done
echo "--- all screens in $SECONDS s"
exit $status
