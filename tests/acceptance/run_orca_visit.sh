#!/usr/bin/env bash
# Runs orca_visit.py: the real screen reader Orca listens while the program is
# driven by keyboard, on a virtual X display with a window manager and a D-Bus
# session of its own (started inside the display, so that the accessibility
# registry knows it). Orca's debug log is the transcript of what it speaks.
#
# Everything Orca and speech-dispatcher write goes to a throw-away home: a
# null ALSA device stands in for the sound card, and Orca's preferences make
# its debug log line-buffered so that it can be read while Orca runs.
# Usage: run_orca_visit.sh PROGRAM
set -euo pipefail
here=$(dirname "$(realpath "$0")")
program=$(realpath "$1")

source "$here/orca_home.sh"

status=0
timeout 280 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    /usr/bin/python3 "$0/orca_visit.py" "$1"; status=$?
    kill $wm 2>/dev/null
    exit $status
' "$here" "$program" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR -e "QSpiApplication::keyEventError" >&2) || status=$?

stop_speech_dispatcher
exit $status
