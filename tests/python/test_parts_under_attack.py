"""Every part on a real headless board, attacked from outside in child
processes: a program writing as fast as it can (the board must keep serving,
its memory bounded), and another scribbling random bytes into the memory the
library shares with the board while a program reads the part's answers (the
board and the program must neither crash nor hang).

    test_parts_under_attack.py LIBRARY_FOLDER PROBE BOARD SCRIBBLER"""
import subprocess
import sys
import time

from traced_board import TracedBoard

LIBRARY, PROBE, BOARD, SCRIBBLER = sys.argv[1:5]
PLUGS = ["digit", "digits", "lcd", "stepper", "printer"]
failures = []


def check(what, holds, detail=""):
    print(f"{'ok' if holds else 'FAIL'}: {what}{': ' + detail if detail and not holds else ''}")
    if not holds:
        failures.append(what)


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def probe(board, *operations, timeout=120):
    return subprocess.run([PROBE, LIBRARY, *operations], env=board.env, capture_output=True, text=True,
                          timeout=timeout)


for plug in PLUGS:
    # Floods on the control register (E, /STROBE and the digits' enables
    # toggle at every write) and on the data pins, until the board stops
    # growing: the logic trace fills up to its own bound (how many floods
    # that takes depends on how much the board lost under load), and then a
    # whole flood must add almost nothing. A part that kept something for
    # every change would grow by megabytes at every flood.
    with TracedBoard(BOARD, ["--plug", plug], waves=False) as board:
        sizes = []
        for _ in range(8):
            flood = probe(board, "count", "0x37A=3000000", "count", "0x378=3000000")
            check(f"{plug}: a flood of writes runs to its end", flood.returncode == 0, flood.stderr)
            sizes.append(resident_kb(board.process.pid))
            if len(sizes) >= 3 and sizes[-1] - sizes[-2] < 4 * 1024:
                break
        answer = probe(board, "r", "0x379", timeout=30)
        check(f"{plug}: the board still answers after the floods", answer.returncode == 0, answer.stderr)
    check(f"{plug}: the board ends cleanly after the floods", board.status == 0, board.stderr)
    check(f"{plug}: it still says what the part shows", board.shows is not None, board.stdout)
    growth = sizes[-1] - sizes[-2]
    check(f"{plug}: the board stops growing once the trace is full ({len(sizes)} floods, the last adding "
          f"{growth} kB)", growth < 4 * 1024, str(sizes))

    # Random bytes in the ring, the plug and the part's switches while a
    # program reads the part's answers through the library. Scribbled
    # times once reached the parts, whose sums overflowed (the sanitizers
    # stopped the board there).
    with TracedBoard(BOARD, ["--plug", plug], waves=False) as board:
        reader = subprocess.Popen([PROBE, LIBRARY, "w", "0x37A=0x24", "poll"], env=board.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        noise = subprocess.run([SCRIBBLER, "0x378", "noise", "3000"], env=board.env, capture_output=True, text=True,
                               timeout=120)
        check(f"{plug}: the scribbler ran", noise.returncode == 0, noise.stderr)
        out, err = reader.communicate("\n", timeout=60)
        check(f"{plug}: the reading program lived through the noise", reader.returncode == 0, err)
        after = probe(board, "w", "0x37A=0x04", "r", "0x379", timeout=30)
        check(f"{plug}: the library still reads the board", after.returncode == 0, after.stderr)
    check(f"{plug}: the board lived through the noise and ends cleanly", board.status == 0, board.stderr)
    check(f"{plug}: and still says what the part shows", board.shows is not None, board.stdout)

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
