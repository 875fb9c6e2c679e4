#!/usr/bin/env bash
# Runs a visit to the lab board (orca_board.py, or VISIT.py: orca_trace.py for
# its logic analyser): the real screen reader Orca listens while the board
# is driven by keyboard, on a virtual X display with a window manager and a
# D-Bus session of its own. Orca's debug log is the transcript of what it
# speaks. Orca, speech-dispatcher and the board write only to a throw-away
# home and runtime folder; a null ALSA device stands in for the sound card.
# Usage: run_orca_board.sh LPTLAB_BOARD PROBE LIBRARY_DIR [VISIT]
# (KEEP_ORCA_LOG=FILE keeps the transcript.)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
board=$(realpath "$1")
probe=$(realpath "$2")
library=$(realpath "$3")
visit=${4:-orca_board}

source "$here/orca_home.sh"

status=0
# The visit starts Orca itself, and waits for it at every step. On a screen
# with room for the whole board beside lptlab, so that Tab walks from the
# plug through the connector's pins to the LEDs (on smaller screens the
# board opens compact, the connector on a tab of its own).
timeout 280 xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    /usr/bin/python3 "$0/$4.py" "$1" "$2" "$3"; status=$?
    kill $wm 2>/dev/null
    exit $status
' "$here" "$board" "$probe" "$library" "$visit" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2) || status=$?

stop_speech_dispatcher
exit $status
