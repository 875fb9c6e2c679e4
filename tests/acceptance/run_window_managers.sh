#!/usr/bin/env bash
# Runs window_managers.py against PROGRAM under each window manager in turn,
# each on a virtual X display with a D-Bus session of its own (where the
# accessibility bus starts), then prints the table of the results.
# Usage: run_window_managers.sh PROGRAM
set -uo pipefail
here=$(dirname "$(realpath "$0")")
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for wm in openbox metacity xfwm4; do
    echo "--- $wm"
    # The time limit inside, so that xvfb-run still ends its display.
    xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- \
        timeout 60 /usr/bin/python3 "$here/window_managers.py" "$1" "$wm" "$results" \
        2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2) ||
        echo "{\"wm\": \"$wm\", \"window\": \"program\", \"check\": \"ran to the end\", \"ok\": false}" >>"$results"
done
echo
/usr/bin/python3 "$here/window_managers.py" --table "$results"
