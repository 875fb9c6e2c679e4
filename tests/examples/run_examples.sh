#!/usr/bin/env bash
# Runs the students' examples, in C and in Python, against a real lab board
# (lptlab-board, offscreen) on the simulated port, and checks each example's
# exit status and words, and the board's pins, read back through the library
# by valmire_probe. The send-byte example also runs, without the board, on
# the loopback plug, where the printer is never busy, and on a board that
# records the pins, where each language's /STROBE pulse must carry its byte.
# Usage: run_examples.sh LIBRARY_DIR PROBE BOARD C_EXAMPLES_DIR PY_EXAMPLES_DIR PYTHON_PATH
# (LIBRARY_DIR holds libVALMIRE.so.1, C_EXAMPLES_DIR the built C examples.)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
library=$(realpath "$1")
probe=$(realpath "$2")
board=$(realpath "$3")
c_examples=$(realpath "$4")
py_examples=$(realpath "$5")
python_path=$(realpath "$6")
so=$library/libVALMIRE.so.1

work=$(mktemp -d)
board_pid=
tracer=
cleanup() {
    for pid in $board_pid $tracer; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# A runtime folder of this run's own: its board is the only one attached.
mkdir -m 0700 "$work/runtime" "$work/no-board"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen VALMIRE_PORT=sim
unset VALMIRE_SIM_BASE VALMIRE_SIM_PLUG
export LD_LIBRARY_PATH=$library${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export VALMIRE_LIBRARY=$so PYTHONPATH=$python_path PYTHONDONTWRITEBYTECODE=1

passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
# program LANGUAGE NAME: the command that runs the example, in $program, with
# SIGINT at its default (a background job's is ignored); the Python module
# goes through python_on_library.sh, for the sanitizers' build.
program() {
    if [ "$1" = c ]; then
        program=(env --default-signal=INT "$c_examples/$2")
    else
        program=(env --default-signal=INT "$here/../python/python_on_library.sh" "$so" "$py_examples/$2.py")
    fi
}
# example LANGUAGE NAME ARGS...: runs it, stdout in $work/out, stderr in $work/err.
example() {
    program "$1" "$2"
    shift 2
    "${program[@]}" "$@" >"$work/out" 2>"$work/err"
}
pins() { "$probe" "$library" r 0x378 r 0x37A 2>/dev/null | paste -sd' ' -; } # data control, in hex
says() { grep -q -- "$1" "$work/out"; }

"$board" 2>"$work/board.err" &
board_pid=$!
attached() { "$probe" "$library" r 0x379 2>&1 >/dev/null | grep -q "lab board for 0x378 is attached"; }
for _ in $(seq 300); do attached && break; sleep 0.1; done
check "the lab board is attached" attached

for language in c py; do
    "$probe" "$library" w 0x378=0 2>/dev/null
    status=0; example $language count_leds 0 || status=$?
    check "$language count_leds: exit 0, counted up to 255 on the LEDs ($(pins))" \
        eval '[ $status -eq 0 ] && [ "$(pins)" = "FF CC" ] && says "Contando de 0 a 255" && says "Hecho"'

    status=0; example $language count_leds -5 || status=$?
    check "$language count_leds -5: refused with exit 2, the LEDs untouched ($status, $(pins))" \
        eval '[ $status -eq 2 ] && [ "$(pins)" = "FF CC" ] && grep -q "de 0 a 10000 ms" "$work/err"'

    # The board starts with every switch high: all five copied, BUSY's
    # inversion undone (0x1F, not 0x0F).
    "$probe" "$library" w 0x378=0 2>/dev/null
    program $language copy_switches
    "${program[@]}" >"$work/out" 2>"$work/err" & copier=$!
    for _ in $(seq 300); do [ "$(pins)" = "1F CC" ] && break; sleep 0.1; done
    check "$language copy_switches: the five switches on LEDs D0-D4 ($(pins))" test "$(pins)" = "1F CC"
    kill -INT $copier
    status=0; wait $copier || status=$?
    check "$language copy_switches: Ctrl+C ends it with exit 0 and a goodbye ($status)" \
        eval '[ $status -eq 0 ] && says "Ctrl+C para terminar" && says "Fin"'

    # BUSY is a switch, high at start: the printer stays busy. The byte is on
    # the data pins, and /STROBE is high again.
    status=0; example $language send_byte 0x4C || status=$?
    check "$language send_byte on the board: BUSY high times out with exit 1 ($status, $(pins))" \
        eval '[ $status -eq 1 ] && [ "$(pins)" = "4C CC" ] && says "sigue ocupada (BUSY) tras 1000 ms"'
    status=0; example $language send_byte 256 || status=$?
    check "$language send_byte 256: refused with exit 2, the port untouched ($status, $(pins))" \
        eval '[ $status -eq 2 ] && [ "$(pins)" = "4C CC" ] && grep -q "de 0 a 255" "$work/err"'
    # The loopback plug ties BUSY to /SELECT IN, which control 0xCC holds low.
    status=0; XDG_RUNTIME_DIR=$work/no-board VALMIRE_SIM_PLUG=loopback example $language send_byte 65 || status=$?
    check "$language send_byte on the loopback plug: sent, exit 0 ($status)" \
        eval '[ $status -eq 0 ] && says "Dato 41 enviado por el puerto 378"'
done

# What a printer would take: a board that records the pins (lptlab-board
# --trace), in a runtime folder of its own, sees each example's /STROBE
# pulse with its byte on the data pins. BUSY stays high on it, so each
# example then times out.
mkdir -m 0700 "$work/traced"
XDG_RUNTIME_DIR=$work/traced "$board" --trace "$work/send_byte.vcd" 2>"$work/traced.err" &
tracer=$!
for _ in $(seq 300); do grep -q "recording the pins" "$work/traced.err" && break; sleep 0.1; done
check "the recording board started" grep -q "recording the pins" "$work/traced.err"
status_c=0; XDG_RUNTIME_DIR=$work/traced example c send_byte 0x48 || status_c=$?
status_py=0; XDG_RUNTIME_DIR=$work/traced example py send_byte 0x69 || status_py=$?
kill -TERM $tracer
status=0; wait $tracer || status=$?
tracer=
check "the recording board saved its trace ($status)" eval '[ $status -eq 0 ] && [ -s "$work/send_byte.vcd" ]'
pulses=$(python3 "$here/strobe_pulses.py" "$work/send_byte.vcd" 2>&1 | paste -sd' ' -) || true
check "send_byte, C (exit $status_c) then Python (exit $status_py), each strobed its byte: /STROBE pulses with '$pulses'" \
    test "$status_c $status_py $pulses" = "1 1 48 69"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
