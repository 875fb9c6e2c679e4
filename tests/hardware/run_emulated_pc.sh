#!/usr/bin/env bash
# Proves the library on a real parallel-port client: in qemu's emulated PC,
# with Linux's own parport_pc and ppdev drivers, runs the library and checks
# what it did, including the bytes that reached the emulated printer.
# Usage: run_emulated_pc.sh BIN_DIR EXAMPLES_DIR BOARD
# (BIN_DIR holding libVALMIRE.so, hw_driver, lptlab-portcheck; EXAMPLES_DIR the
# students' C examples, built; BOARD lptlab-board, whose printer must print
# what the emulated printer received)
set -euo pipefail
bin=$(realpath "$1")
examples=$(realpath "$2")
board=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

source "$here/emulated_pc.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing is skipped: only here are direct I/O's port range, portcheck's exit
# status and the C send-byte example's /STROBE checked, so a machine that
# runs the suite without qemu or its kernel fails this test.
if ! check_emulated_pc; then
    echo "FAIL: the emulated PC cannot run here (scripts/packages.sh lists what the tests need);" \
         "it is the only check of the library on Linux's own parallel-port drivers, so this test fails, never skips"
    echo "0 passed, 1 failed"
    exit 1
fi
boot_emulated_pc "$work" "$here/guest_init.sh" "$bin"/{libVALMIRE.so,hw_driver,lptlab-portcheck} "$examples/send_byte" "$examples/print_text"
cp "$work/guest.log" "${LPTLAB_GUEST_LOG:-/dev/null}" 2>/dev/null || true

passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
result() { grep -m1 "^RESULT $1: " "$work/guest.log" | sed "s/^RESULT $1: //"; }
expect() { # case, expected "values (exit N)"
    local got
    got=$(result "$1")
    check "$1: expected '$2', got '$got'" test "$got" = "$2"
}
says() { # prefix, case, text that must appear in its lines
    check "$2 should say: $3" grep -qF -- "$1 $2: " <(grep -F -- "$3" "$work/guest.log")
}

if ! grep -q "GUEST done" "$work/guest.log"; then
    echo "the emulated PC did not finish; its console:"
    cat "$work/guest.log"
    echo "0 passed, 1 failed"
    exit 1
fi

expect detect_as_student "378 (exit 0)"
says STDERR detect_as_student "using ppdev /dev/parport0 at 0x378 (the first port that could be claimed)"
expect data_at_378 "55 AA (exit 0)"
# A release leaves the data register alone: 0x378 still holds the AA above.
expect data_at_d010 "5A AA (exit 0)"
says STDERR data_at_d010 "using ppdev /dev/parport0 at 0x378, /dev/parport1 at 0xD010"
# Status comes raw from the register: the library and the hardware agree, but
# for /ACK, which qemu's printer toggles at every status read.
same_but_ack() { [ $((0x$1 & 0xBF)) -eq $((0x$2 & 0xBF)) ]; }
read -r s1 s2 s3 s4 _ <<<"$(result status_raw)"
check "status_raw: library $s1 $s3, hardware $s2 $s4" eval 'same_but_ack $s1 $s2 && same_but_ack $s3 $s4'
# Control bits 0-3 reach the hardware; bit 4 is the kernel's interrupt enable
# (port 0x378 has IRQ 7); the emulated chip reads bits 6 and 7 as 1.
expect control_bits "D5 D5 DA DA DC DC (exit 0)"
# Direction (bit 5) through PPDATADIR: the hardware's bit 5 follows, the data
# lines read as inputs (nothing drives them), and turn back to outputs with
# the latched byte.
expect direction "FC FC FF DC DC 3C (exit 0)"
expect no_register "FF FF FF FF 11 (exit 0)"
# Writing the status register changes nothing: data and control read back
# from the hardware as they were, through ppdev (whose claim sets bit 4, the
# interrupt enable) and by direct I/O.
expect status_write_ppdev "3C DC 3C DC 3C DC (exit 0)"
expect status_write_raw "3C CC 3C CC 3C CC (exit 0)"
check "strobe_prints: the emulated printer received OK" grep -q '^OK$' <(cat "$work/lpt1.out"; echo)
# Direct I/O: every control bit as written, interrupt enable (bit 4) included.
read -r b d1 d2 r1 r2 c1 c2 e1 e2 rest <<<"$(result raw)"
check "raw: $(result raw)" eval '[ "$b $d1 $d2 $c1 $c2 $e1 $e2 $rest" = "378 33 33 EA EA 44 44 (exit 0)" ] && same_but_ack $r1 $r2'
says STDERR raw "using direct I/O (raw) at 0x378 0xD010 (VALMIRE_PORT=raw)"
expect raw_never_base0 "FF FF FF 33 (exit 0)"
# Just outside each port, direct I/O answers as an empty bus, as the hardware
# there does (inb), writes nothing (the data register keeps its 12), and the
# program goes on; only base to base + 2 are within the process's reach.
for base in 0x378 0xD010; do
    expect "raw_beside_$base" "FF FF 12 SEGV Y Y Y SEGV FF FF 12 (exit 0)"
done
expect no_permission "378 (exit 0)"
says STDERR no_permission "permission denied on /dev/parport0 (owner root, group lp, mode 0660; this user's groups: guest): join group lp"
says STDERR no_permission "using the simulated parallel port at 0x378: no real port was usable"
says PORTCHECK student "parport1  /dev/parport1  base 0xD010"
says PORTCHECK student "VALMIRE_PORT=auto would use ppdev on /dev/parport0."
says PORTCHECK student "(exit 0)"
says PORTCHECK guest "not usable: permission denied on /dev/parport0"
says PORTCHECK guest "(exit 1)"
# One BIOS word, three real-mode names.
expect alias_ppdev "378 378 378 (exit 0)"
# raw holds the port through ppdev too: the kernel's claim enables the
# interrupt (bit 4) of 0x378, which has IRQ 7.
expect alias_raw "378 378 378 DC (exit 0)"
# Direct I/O leaves alone a port another program holds through ppdev, and
# still drives the other one. Nothing reached 0x378: inb reads the same
# before and after the write, and the printer got no "X" (checked below).
untouched() { # case: "inb-before ... inb-after" where the write was of $2
    local before after
    before=$(result "$1" | awk '{print $1}')
    after=$(result "$1" | awk '{print $(NF-2)}')
    check "$1: 0x378 read $before before and $after after the refused write of $2" \
        eval '[ "$before" = "$after" ] && [ "$after" != "$2" ]'
}
untouched raw_program_holds 58
read -r _ bios data _ <<<"$(result raw_program_holds)"
check "raw_program_holds: LPT1 is the port still driven (D010) and 0x378 is absent (FF): $bios $data" \
    test "$bios $data" = "D010 FF"
says STDERR raw_program_holds "/dev/parport0: another program holds the port: hw_driver (pid"
says STDERR raw_program_holds "using direct I/O (raw) at 0xD010 (VALMIRE_PORT=raw)"
says PORTCHECK program_holds "not usable: /dev/parport0: another program holds the port: hw_driver (pid"
expect lp_holds "0 FF (exit 0)"
says STDERR lp_holds "the printer driver lp holds the port: unload it with rmmod lp"
# lp holds both ports: direct I/O refuses both, and the port is absent.
untouched raw_lp_holds 59
read -r _ bios data _ <<<"$(result raw_lp_holds)"
check "raw_lp_holds: absent port (0 FF): $bios $data" test "$bios $data" = "0 FF"
says STDERR raw_lp_holds "VALMIRE_PORT=raw: /dev/parport0: the printer driver lp holds the port: unload it with rmmod lp"
says STDERR raw_lp_holds "the port behaves as absent"
untouched raw_lp_without_ppdev 5A
read -r _ bios data _ <<<"$(result raw_lp_without_ppdev)"
check "raw_lp_without_ppdev: absent port (0 FF): $bios $data" test "$bios $data" = "0 FF"
says STDERR raw_lp_without_ppdev "the printer driver lp holds the port: unload it with rmmod lp"
check "no refused write reached the printer" eval '! grep -q "[XYZ]" "$work/lpt1.out"'
expect raw_without_ppdev "378 21 21 (exit 0)"
says STDERR lp_auto "no real port was usable: /dev/parport0: the printer driver lp holds the port: unload it with rmmod lp"
says PORTCHECK lp "drivers registered on it: lp"
says PORTCHECK lp "the printer driver lp holds the port: unload it with rmmod lp (and take lp out of /etc/modules"
expect no_port "378 (exit 0)"
says STDERR no_port "no real port was usable: the kernel lists no parallel port"
says PORTCHECK no_port "No parallel port is known to the kernel"
says PORTCHECK no_port "BIOS data area: LPT1 0x378"
says PORTCHECK no_port "VALMIRE_PORT=raw would use direct I/O (raw) at 0x378, as the BIOS recorded it."
expect raw_bios "378 378 378 22 22 (exit 0)"
expect raw_not_root "0 FF (exit 0)"
says STDERR raw_not_root "VALMIRE_PORT=raw: direct I/O needs root: the kernel lists no parallel port, and the BIOS's record of them cannot be read"

# A student's own program: the send-byte example, run unchanged as a student
# in group lp, handed two bytes to the card's printer.
expect example_send_byte "Dato 48 enviado por el puerto D010. (exit 0)"
expect example_send_byte_again "Dato 69 enviado por el puerto D010. (exit 0)"
expect example_print_text "Impreso por el puerto D010: «Hola mundo» (10 caracteres, más CR y LF). (exit 0)"
check "example_send_byte, example_print_text: the card's printer received Hi, then Hola mundo CR LF" \
    cmp -s "$work/card.out" <(printf 'HiHola mundo\r\n')

# The same print-text program on the lab board's printer (the simulated
# port) prints the same line on its page.
mkdir -m 0700 "$work/runtime"
board_shows=$(XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen "$board" --plug printer --trace "$work/printer.vcd" \
    2>"$work/board.err" & board_pid=$!
    for _ in $(seq 300); do grep -q "recording the pins" "$work/board.err" && break; sleep 0.1; done
    XDG_RUNTIME_DIR=$work/runtime VALMIRE_PORT=sim LD_LIBRARY_PATH=$bin "$examples/print_text" Hola mundo >/dev/null
    kill -TERM $board_pid
    wait $board_pid >/dev/null)
received=$(tail -c +3 "$work/card.out" | tr -d '\r\n')
check "the lab board's printer shows the line the emulated printer received ('$received'): $board_shows" \
    test "$board_shows" = "Muestra: Última línea: «$received»; página 1; lista (BUSY bajo)"

if [ "$failed" -ne 0 ]; then
    echo "--- guest console ---"
    cat "$work/guest.log"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
