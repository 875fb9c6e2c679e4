"""Small programs that drive the seven-segment digits through the library,
each the way a student might, for test_digits_on_board.py. Each prints
"listo" once it has done enough for the board to judge, then goes on until
stopped (SIGTERM); those as fast as the port goes stop writing then, all
digits off (a loop without pauses could be held back by a busy machine at
any moment, which would light one digit for that long). "pattern" writes
once and ends.

Usage: digit_programs.py PROGRAM   (see PROGRAMS)"""
import signal
import sys
import time

import valmire

ONE_TWO_THREE_FOUR = [0x06, 0x5B, 0x4F, 0x66]
DIGIT_ON = [0x0A, 0x09, 0x0F, 0x03]  # control bytes that light one digit each
ALL_OFF = 0x0B
# The control bytes that light two digits at once: the next and the one before.
BOTH_ON = {(0, 1): 0x08, (1, 2): 0x0D, (2, 3): 0x07, (3, 0): 0x02}

port = valmire.Port(0x378)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))


def rounds(digit_pause, order):
    """Scans 1234 for ever, `order` taking each digit in turn, each lit
    digit_pause; without a pause, 2000 rounds and then all off."""
    done = 0
    port.control = ALL_OFF
    wake = time.monotonic()
    while True:
        for digit in range(4):
            order(digit)
            if digit_pause:
                wake += digit_pause
                time.sleep(max(0.0, wake - time.monotonic()))
        done += 1
        if digit_pause and done == 12:
            print("listo", flush=True)
        if not digit_pause and done == 2000:
            port.control = ALL_OFF
            print("listo", flush=True)
            while True:
                signal.pause()


def natural(digit):
    port.control = ALL_OFF
    port.data = ONE_TWO_THREE_FOUR[digit]
    port.control = DIGIT_ON[digit]


def enable_first(overlap):
    def order(digit):
        before = (digit - 1) % 4
        port.control = BOTH_ON[(before, digit)]  # the next digit on, the one before still on
        if overlap:
            time.sleep(overlap)
        port.control = DIGIT_ON[digit]
        port.data = ONE_TWO_THREE_FOUR[digit]
    return order


def pattern():
    port.data = 0x49  # a, d and g: no digit
    print("listo", flush=True)


PROGRAMS = {
    "slow": lambda: rounds(0.020, natural),  # 20 ms a digit: each lit 12 times a second
    "fastest": lambda: rounds(0, natural),  # as fast as the port goes, in the right order
    "enable first": lambda: rounds(0.003, enable_first(0.001)),  # two digits on for 1 ms at each step
    "enable first, fastest": lambda: rounds(0, enable_first(0)),  # two on for one write at each step
    # Two on for one write at each step, 3 ms a digit: a microsecond's overlap, invisible.
    "enable first, no pause between": lambda: rounds(0.003, enable_first(0)),
    "pattern": pattern,
}

PROGRAMS[sys.argv[1]]()
