# Sourced by the Orca runners: a throw-away home in which Orca and
# speech-dispatcher write everything. A null ALSA device stands in for the
# sound card, and Orca's preferences make its debug log line-buffered so that
# it can be read while Orca runs. Sets scratch, ORCA_PREFS and ORCA_LOG, and
# defines stop_speech_dispatcher.
# Orca runs once per user: a second one exits at start. Every Orca run on
# this machine (another checkout's included) waits for the one before it.
exec 9>"/tmp/lptlab-orca-$(id -u).lock"
flock 9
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
import orca.settings
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
# Orca kills itself (SIGKILL) when loading its settings and speech takes more
# than 10 s, which a loaded machine exceeds now and then; the tests' own
# time-outs, step by step, are the ones that name a hang.
orca.settings.timeoutTime = 0
ORCA

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=
export ORCA_PREFS="$scratch/orca" ORCA_LOG="$scratch/orca.log"
unset SPEECHD_ADDRESS

# speech-dispatcher outlives its client for a few seconds; stop ours now.
stop_speech_dispatcher() {
    local pidfile="$scratch/runtime/speech-dispatcher/pid/speech-dispatcher.pid"
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
}
