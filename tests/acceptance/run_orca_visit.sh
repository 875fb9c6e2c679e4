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
timeout 280 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 & wm=$!
    orca --user-prefs="$ORCA_PREFS" --debug-file="$ORCA_LOG" >/dev/null 2>&1 & orca=$!
    /usr/bin/python3 "$0/orca_visit.py" "$1" "$ORCA_LOG"; status=$?
    kill $orca $wm 2>/dev/null
    wait $orca 2>/dev/null
    exit $status
' "$here" "$program" 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry daemon" -e XDG_RUNTIME_DIR -e "QSpiApplication::keyEventError" >&2) || status=$?

# speech-dispatcher outlives its client for a few seconds; stop ours now.
pidfile="$scratch/runtime/speech-dispatcher/pid/speech-dispatcher.pid"
[ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
exit $status
