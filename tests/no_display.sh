#!/usr/bin/env bash
# With no screen to show a window on (a Wayland session without Xwayland and
# without Qt's Wayland support or whose compositor is gone, or an X display
# that is gone), each program says why on stderr and ends with status 1,
# instead of Qt's abort.
# Usage: no_display.sh PROGRAM...
set -uo pipefail
failed=0
expect() { # what, expected stderr pattern, command...
    local what=$1 pattern=$2 out status
    shift 2
    out=$("$@" 2>&1 >/dev/null); status=$?
    if [ $status -eq 1 ] && grep -q -- "$pattern" <<<"$out"; then
        echo "ok: $what"
    else
        echo "FAIL: $what: status $status, stderr: $out"
        failed=1
    fi
}
for program in "$@"; do
    name=$(basename "$program")
    if ls "$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"/platforms/libqwayland* >/dev/null 2>&1; then
        expect "$name, only WAYLAND_DISPLAY set, naming no compositor" "no Wayland compositor answers" \
            env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-lptlab-none "$program"
    else
        expect "$name, only WAYLAND_DISPLAY set" "qt6-wayland" \
            env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-lptlab-none "$program"
    fi
    expect "$name, an X display that is gone" "cannot reach the X server" \
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:999 "$program"
    expect "$name, no display at all" "no display" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY "$program"
done
exit $failed
