#!/usr/bin/env bash
# lptlab-portcheck under each VALMIRE_PORT value, on a machine whose kernel
# lists no parallel port (the emulated PC's test covers one that does): what
# it says the library would do with the setting in force, and with auto
# where that differs, its exit status, and that the library itself, run
# through the program's loader in the same environment, does just that.
# Usage: portcheck_settings.sh PORTCHECK PROBE LIBRARY_DIR
set -euo pipefail
portcheck=$(realpath "$1")
probe=$(realpath "$2")
library=$(realpath "$3")
if ls /proc/sys/dev/parport/parport* >/dev/null 2>&1; then
    echo "this machine's kernel lists a parallel port: the table is for one without"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"

passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
# The environment of one row: NAME=VALUE words, VALMIRE_PORT unset unless named.
in_env() { env -i HOME="$work" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime" "$@"; }

absent="; programs then read 0xFF at every address, their writes go nowhere and LPT1's base is 0."
no_port="the kernel lists no parallel port"
auto_sim="VALMIRE_PORT=auto would use the simulated parallel port at 0x378: $no_port."
accepted="auto, sim, ppdev, ppdev:/dev/parportN, raw"
# Direct I/O depends on the user and the BIOS: its row takes the reason the library gives.
raw_reason=$(in_env VALMIRE_PORT=raw "$probe" "$library" r 0x378 2>&1 >/dev/null |
    sed -n 's/^VALMIRE: VALMIRE_PORT=raw: \(.*\); the port behaves as absent$/\1/p')

# environment | portcheck's lines on the library's choice (|-separated) | what the library says on stderr | exit status
rows=(
    "|$auto_sim|using the simulated parallel port at 0x378: no real port was usable: $no_port|1"
    "VALMIRE_PORT=auto|$auto_sim|using the simulated parallel port at 0x378: no real port was usable|1"
    "VALMIRE_PORT=sim|VALMIRE_PORT=sim, as set, would use the simulated parallel port at 0x378.|using the simulated parallel port at 0x378 (VALMIRE_PORT=sim)|1"
    "VALMIRE_PORT=sim VALMIRE_SIM_BASE=0xD010|VALMIRE_PORT=sim, as set, would use the simulated parallel port at 0xD010.|using the simulated parallel port at 0xD010 (VALMIRE_PORT=sim)|1"
    "VALMIRE_PORT=sim VALMIRE_SIM_BASE=0|VALMIRE_PORT=sim, as set, would leave the port absent: VALMIRE_SIM_BASE=0 makes the simulated PC one without a port$absent|simulated parallel port: none (VALMIRE_SIM_BASE=0)|1"
    "VALMIRE_PORT=ppdev|VALMIRE_PORT=ppdev, as set, would leave the port absent: $no_port (modprobe parport_pc ppdev)$absent|$auto_sim|VALMIRE_PORT=ppdev: .*; the port behaves as absent|1"
    "VALMIRE_PORT=ppdev:/dev/parport0|VALMIRE_PORT=\"ppdev:/dev/parport0\", as set, would leave the port absent: \"/dev/parport0\" is not a parallel port the kernel lists$absent|$auto_sim|\"/dev/parport0\" is not a parallel port the kernel lists; the port behaves as absent|1"
    "VALMIRE_PORT=raw|VALMIRE_PORT=raw, as set, would leave the port absent: $raw_reason$absent|$auto_sim|VALMIRE_PORT=raw: $raw_reason; the port behaves as absent|1"
    "VALMIRE_PORT=ppdev:|VALMIRE_PORT=\"ppdev:\" names no device (write ppdev:/dev/parportN): the library uses auto instead.|$auto_sim|names no device (write ppdev:/dev/parportN); using auto|1"
    "VALMIRE_PORT=bogus|VALMIRE_PORT=\"bogus\" is unknown (accepted: $accepted): the library uses auto instead.|$auto_sim|VALMIRE_PORT=\"bogus\" is unknown (accepted: $accepted); using auto|1"
)
check "direct I/O is refused here, with a reason ($raw_reason)" test -n "$raw_reason"
for row in "${rows[@]}"; do
    IFS='|' read -r -a fields <<<"$row"
    read -r -a environment <<<"${fields[0]}"
    n=${#fields[@]}
    expected=$(printf '%s\n' "${fields[@]:1:n-3}")
    said=${fields[n-2]}
    exit_expected=${fields[n-1]}
    status=0
    # The lines on the library's choice; the one on raw as an alternative depends on the user.
    out=$(in_env "${environment[@]}" "$portcheck" 2>"$work/portcheck.err") || status=$?
    lines=$(grep -E '^VALMIRE_PORT' <<<"$out" | grep -v '^VALMIRE_PORT=raw would' || true)
    check "${fields[0]:-(unset)}: portcheck says what the library would do (exit $status)" \
        eval '[ "$lines" = "$expected" ] && [ "$status" = "$exit_expected" ] && [ ! -s "$work/portcheck.err" ]'
    [ "$lines" = "$expected" ] || diff <(echo "$expected") <(echo "$lines") || true
    library_says=$(in_env "${environment[@]}" "$probe" "$library" r 0x378 2>&1 >/dev/null)
    check "${fields[0]:-(unset)}: the library does it ($library_says)" grep -q -- "$said" <<<"$library_says"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
