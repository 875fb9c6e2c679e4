#!/usr/bin/env bash
# Runs orca_board.py: the real screen reader Orca listens while the lab board
# is driven by keyboard, on a virtual X display with a window manager and a
# D-Bus session of its own. Orca's debug log is the transcript of what it
# speaks. Orca, speech-dispatcher and the board write only to a throw-away
# home and runtime folder; a null ALSA device stands in for the sound card.
# Usage: run_orca_board.sh LPTLAB_BOARD PROBE LIBRARY_DIR
# (KEEP_ORCA_LOG=FILE keeps the transcript.)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
board=$(realpath "$1")
probe=$(realpath "$2")
library=$(realpath "$3")

scratch=$(mktemp -d)
trap '[ -n "${KEEP_ORCA_LOG:-}" ] && cp "$scratch/orca.log" "$KEEP_ORCA_LOG"; rm -rf "$scratch"' EXIT
home="$scratch/home"
mkdir -p "$home/.config/speech-dispatcher" "$home/.local/share" "$home/.cache" "$scratch/runtime" "$scratch/orca"
chmod 700 "$scratch/runtime"
cat >"$home/.asoundrc" <<'ALSA'
pcm.!default { type null }
ctl.!default { type hw card 0 }
ALSA
cat >"$home/.config/speech-dispatcher/speechd.conf" <<'SPEECHD'
AudioOutputMethod "alsa"
AudioALSADevice "default"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
Timeout 5
SPEECHD
cat >"$scratch/orca/orca-customizations.py" <<'ORCA'
# The debug log is the transcript the test reads while Orca runs.
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
ORCA

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=
export ORCA_PREFS="$scratch/orca" ORCA_LOG="$scratch/orca.log"
unset SPEECHD_ADDRESS

status=0
# orca_board.py starts Orca itself, to start it again should it hang on the
# way up (it does, now and then, on a busy machine).
timeout 200 xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    /usr/bin/python3 "$0/orca_board.py" "$1" "$2" "$3"; status=$?
    kill $wm 2>/dev/null
    exit $status
' "$here" "$board" "$probe" "$library" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR >&2) || status=$?

# speech-dispatcher outlives its client for a few seconds; stop ours now.
pidfile="$scratch/runtime/speech-dispatcher/pid/speech-dispatcher.pid"
[ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
exit $status
