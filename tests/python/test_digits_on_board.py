"""The seven-segment parts on a real lab board without a window
(lptlab-board --plug digit|digits --trace): real programs, the examples in
C and Python and small ones of digit_programs.py, drive them through the
library, and the board says what the digits show and the notices they gave
("Muestra: ...", "Aviso: ..."). A program that lights the digits in the
right order at a fused rate gets no notice, however fast it writes; one too
slow flickers, one that lights two digits at once ghosts.

Usage: test_digits_on_board.py BOARD C_EXAMPLES PY_EXAMPLES LIBRARY"""
import os
import re
import subprocess
import sys
import threading
import time
import unittest

from traced_board import TracedBoard

BOARD, C_EXAMPLES, PY_EXAMPLES, LIBRARY = (os.path.abspath(path) for path in sys.argv[1:5])
HERE = os.path.dirname(os.path.abspath(__file__))
ON_LIBRARY = [os.path.join(HERE, "python_on_library.sh"), LIBRARY]
# Every program here, C or Python, on the library under test.
os.environ["VALMIRE_LIBRARY"] = LIBRARY
os.environ["LD_LIBRARY_PATH"] = os.pathsep.join(filter(None, [os.path.dirname(LIBRARY), os.environ.get("LD_LIBRARY_PATH")]))

# Waits, in the board's session, until the control register has lit digit 1
# after digit 4 `rounds` times: the program has scanned that many rounds.
WATCH_SCANS = """
import sys, time, valmire
port, wanted, seen, last = valmire.Port(0x378), int(sys.argv[1]), 0, None
while seen < wanted:
    control = port.control & 0x0F
    if control == 0x0A and last == 0x03:
        seen += 1
    if control in (0x0A, 0x03):
        last = control
    time.sleep(0.0003)
"""


class ShowingBoard(TracedBoard):
    """A TracedBoard with a plug: after the block, board.shown (what the
    part shows) and board.notices."""

    def __init__(self, plug):
        super().__init__(BOARD, ["--plug", plug])

    def __exit__(self, *error):
        super().__exit__(*error)
        self.shown = self.shows or ""
        return False


def example(language, name):
    if language == "c":
        return [os.path.join(C_EXAMPLES, name)]
    return [*ON_LIBRARY, os.path.join(PY_EXAMPLES, name + ".py")]


def fixture(name):
    return [*ON_LIBRARY, os.path.join(HERE, "digit_programs.py"), name]


PERSISTENCE = 0.05  # the eye's 40 ms, and a margin
FLICKER = [rf"Parpadeo: el dígito {digit} se enciende 1[0-2] veces por segundo; hacen falta al menos 50"
           for digit in range(1, 5)]
GHOST = r"Dígitos [1-4] y [1-4] encendidos a la vez: cada uno muestra también los segmentos del otro \(imagen fantasma\)"


class DigitsOnBoard(unittest.TestCase):
    def run_to_the_end(self, board, command):
        run = subprocess.run(command, env=board.env, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return run.stdout

    def test_programs_that_end(self):
        # plug, program, its words, what the part shows at the end
        cases = []
        for language in ("c", "py"):
            cases += [
                ("digit", example(language, "count_digit") + ["0"], "Hecho: el dígito muestra el 9.", "Muestra el 9"),
                ("digit", example(language, "count_digit") + ["10"], "Contando de 0 a 9", "Muestra el 9"),
                # Shown for half a second, then turned off.
                ("digits", example(language, "show_number") + ["1234", "500"], "Hecho: dígitos apagados.", "Apagado"),
            ]
        cases.append(("digit", fixture("pattern"), "listo", "Segmentos encendidos: a, d, g"))
        for plug, command, words, shown in cases:
            with self.subTest(program=" ".join(os.path.basename(part) for part in command[-3:])):
                with ShowingBoard(plug) as board:
                    out = self.run_to_the_end(board, command)
                    # What the eye sees once the last change has faded: the
                    # eye's persistence (40 ms) after the program's last write.
                    time.sleep(PERSISTENCE)
                self.assertEqual(board.status, 0, board.stderr)
                self.assertIn(words, out)
                self.assertEqual(board.shown, shown)
                self.assertEqual(board.notices, [])

    def test_programs_seen_while_they_scan(self):
        # program, what the part shows (a pattern to match from the start), the notices (patterns, in any order)
        # A program the machine holds back now and then lights one digit
        # longer than the others: the eye sees the others dimmer, and the
        # part says so; that is no fault of the program's order.
        dim = r"(; (el dígito \d se ve más tenue|los dígitos [\d, y]+ se ven más tenues))?$"
        cases = [
            (example("c", "show_number") + ["1234", "60000"], r"Muestra 1234" + dim, []),
            (example("py", "show_number") + ["1234", "60000"], r"Muestra 1234" + dim, []),
            (example("c", "show_number") + ["42", "60000"], r"Muestra 42 \(dígitos 1 y 2 apagados\)" + dim, []),
            (fixture("fastest"), r"Apagado$", []),
            (fixture("slow"), r"Muestra .*parpadean los dígitos 1, 2, 3 y 4 \(1[0-2] veces por segundo\)$", FLICKER),
            (fixture("enable first"),
             r"Muestra .*; imagen fantasma en los dígitos 1, 2, 3 y 4: se encienden a la vez que otro$",
             [GHOST]),
            (fixture("enable first, fastest"), r"Apagado$", [GHOST]),
            # Wrong order, but the two writes a microsecond apart on the port's
            # clock: no ghost the eye sees, unless the machine holds the
            # program back between them, when the ghost is real and said (the
            # model's table pins the microsecond case down exactly).
            (fixture("enable first, no pause between"), r"Muestra 1234" + dim, [GHOST], "at most"),
        ]
        for command, shown, notices, *how in cases:
            with self.subTest(program=" ".join(os.path.basename(part) for part in command[-3:])):
                with ShowingBoard("digits") as board:
                    program = subprocess.Popen(command, env=board.env, stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, text=True)
                    try:
                        if "digit_programs.py" in command[-2]:
                            self.assertEqual(program.stdout.readline(), "listo\n")
                            if "fastest" in command[-1]:
                                time.sleep(PERSISTENCE)  # its last write faded from the eye
                        else:
                            subprocess.run([*ON_LIBRARY, "-c", WATCH_SCANS, "25"], env=board.env,
                                           check=True, timeout=60)
                    except BaseException:
                        program.kill()
                        raise
                # The board has stopped: the program carries on, then is stopped too.
                program.send_signal(2 if "digit_programs.py" not in command[-2] else 15)
                out, err = program.communicate(timeout=60)
                self.assertEqual(program.returncode, 0, out + err)
                self.assertEqual(board.status, 0, board.stderr)
                self.assertRegex(board.shown, "^" + shown)
                if how:  # these notices or fewer, none other
                    self.assertLessEqual(len(board.notices), len(notices), board.notices)
                    for given in board.notices:
                        self.assertTrue(any(re.fullmatch(notice, given) for notice in notices), board.notices)
                    continue
                self.assertEqual(len(board.notices), len(notices), board.notices)
                for notice in notices:
                    self.assertTrue(any(re.fullmatch(notice, given) for given in board.notices), board.notices)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
