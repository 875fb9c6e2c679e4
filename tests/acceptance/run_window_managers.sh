#!/usr/bin/env bash
# Runs window_managers.py against PROGRAM under each window manager in turn,
# then scaled as laptops are (by Qt's own factor and by the desktop's Xft.dpi),
# each on a virtual X display with a D-Bus session of its own (where the
# accessibility bus starts); then in a headless GNOME Wayland session of
# mutter's, with Xwayland; then prints the table of the results.
# Usage: run_window_managers.sh PROGRAM
set -uo pipefail
here=$(dirname "$(realpath "$0")")
results=$(mktemp)
runtime=$(mktemp -d) # the Wayland session's sockets
trap 'rm -rf "$results" "$runtime"' EXIT
for row in "openbox x1" "metacity x1" "xfwm4 x1" "mutter x1" "kwin_x11 x1" \
           "openbox x1.25" "openbox x2" "mutter dpi120" "kwin_x11 x2" "mutter-wayland x1"; do
    read -r wm how <<<"$row"
    echo "--- $wm $how (at $SECONDS s)"
    check=(timeout 60 /usr/bin/python3 "$here/window_managers.py" "$1" "$wm" "$how" "$results")
    if [ "$wm" = mutter-wayland ]; then
        # mutter runs the check as its session's program, and ends with it.
        display=(timeout 90 env XDG_RUNTIME_DIR="$runtime" dbus-run-session -- mutter --headless --wayland
                 --virtual-monitor 1024x768 --)
    else
        # The time limit inside, so that xvfb-run still ends its display.
        display=(xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session --)
    fi
    "${display[@]}" "${check[@]}" \
        2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR -e "^libmutter-Message" \
                     -e "^Window manager warning" -e "^(mutter:" -e "^$" -e glamor >&2) ||
        echo "{\"wm\": \"$wm $how\", \"window\": \"program\", \"check\": \"ran to the end\", \"ok\": false}" >>"$results"
done
echo "--- all rows in $SECONDS s"
/usr/bin/python3 "$here/window_managers.py" --table "$results"
