#!/usr/bin/python3
"""A blind student's visit to the lab board, by keyboard, with the real screen
reader Orca listening; what Orca speaks is read from its debug log. lptlab's
side (writes and reads) is played by the library probe.

Usage: orca_board.py LPTLAB_BOARD PROBE LIBRARY_DIR
Runs inside a D-Bus session and an X display with a window manager (see
run_orca_board.sh), and starts Orca with the preferences in $ORCA_PREFS and its
debug log in $ORCA_LOG.
"""
import os
import re
import subprocess
import sys
import time

from orca_session import start_orca, stop_orca

WAIT = 10  # seconds Orca may take to speak after a key (a busy machine, a sanitizer build)

passed = 0
failed = 0


def heard_in_order(lines, patterns):
    text, at = " | ".join(lines), 0
    for pattern in patterns:
        match = re.compile(pattern).search(text, at)
        if not match:
            return False
        at = match.end()
    return True


def step(transcript, what, keys, patterns):
    """Types keys, then checks that Orca speaks every pattern, in order."""
    global passed, failed
    start = len(transcript.read())
    for k in keys:
        subprocess.run(["xdotool", "key", "--clearmodifiers", k], check=True)
        time.sleep(0.15)
    end = time.time() + WAIT
    while time.time() < end and not heard_in_order(transcript.read()[start:], patterns):
        time.sleep(0.1)
    spoken = transcript.read()[start:]
    ok = heard_in_order(spoken, patterns)
    passed, failed = passed + ok, failed + (not ok)
    print(f"{'ok' if ok else 'FAIL'}: {what}" + ("" if ok else f": expected, in order: {patterns}"))
    for line in spoken:
        print(f"    Orca: {line!r}")


def probe(program, library, *operations):
    return subprocess.run([program, library, *operations], env=dict(os.environ, VALMIRE_PORT="sim"),
                          capture_output=True, text=True, check=True).stdout.split()


def visit(transcript, probe_program, library):
    step(transcript, "the board is announced", [], [r"Placa de prácticas del puerto paralelo"])
    step(transcript, "Tab reaches the plug that is in, the LED board", ["Tab"],
         [r"Placa de LEDs e interruptores", r"\bselected radio button"])
    step(transcript, "Tab reaches pin 1, high at reset", ["Tab"], [r"Pin 1, /STROBE", r"\balto\b"])
    probe(probe_program, library, "w", "0x378=85")
    step(transcript, "after writing 85, pin 2 is high", ["Tab"], [r"Pin 2, D0", r"\balto\b"])
    step(transcript, "and pin 3 low", ["Tab"], [r"Pin 3, D1", r"\bbajo\b"])
    step(transcript, "Tab through the pins to the data LEDs: D7 is dark", ["Tab"] * 23,
         [r"Pin 25, GND", r"LED D7, pin 9", r"\bapagado\b"])
    step(transcript, "LED D6 is lit", ["Tab"], [r"LED D6, pin 8", r"\bencendido\b"])
    step(transcript, "LED D0 is lit", ["Tab"] * 6, [r"LED D0, pin 2", r"\bencendido\b"])
    step(transcript, "the /STROBE LED shows its pin high", ["Tab"], [r"LED /STROBE, pin 1", r"\bencendido\b"])
    step(transcript, "Tab reaches the /ACK switch, high", ["Tab"] * 4,
         [r"Interruptor /ACK, pin 10 check box checked", r"\balto\b"])
    step(transcript, "Space sets it low", ["space"], [r"not checked"])
    step(transcript, "the arrow keys reach the next switch, high", ["Right"],
         [r"Interruptor BUSY, pin 11 check box checked", r"\balto\b"])
    status = probe(probe_program, library, "r", "0x379")
    ok = status == ["3F"]
    global passed, failed
    passed, failed = passed + ok, failed + (not ok)
    print(f"{'ok' if ok else 'FAIL'}: the library reads the switch in status: {status}")


def main():
    global failed
    board_program, probe_program, library = sys.argv[1:4]
    orca, transcript = start_orca(os.environ["ORCA_LOG"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    board = subprocess.Popen([board_program], env=env)
    try:
        visit(transcript, probe_program, library)
    except (subprocess.CalledProcessError, OSError) as error:
        failed += 1
        print(f"FAIL: {error}")
    finally:
        board.terminate()
        board.wait()
        stop_orca(orca)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
