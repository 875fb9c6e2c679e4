"""Real programs, C and Python through the real library, against a
windowless lab board with the character LCD plugged in (lptlab-board --plug
lcd --trace): what the LCD shows when the board stops ("Muestra: ...") and
the writes it lost, with why ("Aviso: ...").

Usage: test_lcd_on_board.py BOARD LIBRARY C_EXAMPLES_DIR PY_EXAMPLES_DIR FIXTURE"""
import os
import re
import subprocess
import sys
import unittest

from traced_board import TracedBoard

BOARD, LIBRARY, C_EXAMPLES, PY_EXAMPLES, FIXTURE = (os.path.abspath(path) for path in sys.argv[1:6])
PYTHON_ON_LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "python_on_library.sh")


def busy_flag_reads(changes):
    """The busy-flag reads in a trace (E and R/W high, RS low: /STROBE and
    /AUTOFD high, /INIT low): D7 as each ended, as a string ("110..."), and
    how many of them had the data pins change at E's rising instant, before
    the LCD could have driven them (it answers 360 ns after)."""
    levels, d7s, early = {}, "", 0
    reading = False
    by_time = {}
    for time, name, level in changes:
        by_time.setdefault(time, []).append((name, level))
    for time in sorted(by_time):
        before = dict(levels)
        levels.update(by_time[time])
        read = levels.get("nSTROBE") == "1" and levels.get("nAUTOFD") == "1" and levels.get("nINIT") == "0"
        if reading and not read:
            d7s += before["D7"]
        elif read and not reading and time > 0:
            early += any(name.startswith("D") for name, _ in by_time[time])
        reading = read
    return d7s, early


class LcdBoard(TracedBoard):
    """A TracedBoard with the LCD plugged in: after the block, board.shown
    (what the LCD shows) and board.notices."""

    def __init__(self):
        super().__init__(BOARD, ["--plug", "lcd"])
        self.env["VALMIRE_LIBRARY"] = LIBRARY

    def __exit__(self, *error):
        super().__exit__(*error)
        self.shown = self.shows
        return False


def c_example(name, *args):
    return [os.path.join(C_EXAMPLES, name), *args]


def py_example(name, *args):
    return [PYTHON_ON_LIBRARY, LIBRARY, os.path.join(PY_EXAMPLES, name + ".py"), *args]


HELLO = "Línea 1: «Hola mundo»; línea 2: «Adi[propio 0]s, puerto»"
LOST_CHARACTER = r"Carácter '.' \(0x[0-9A-F]{2}\) perdido: el controlador seguía ocupado con el carácter anterior " \
                 r"\('.', 0x[0-9A-F]{2}\) \(faltaban \d+ µs\)\."
LOST_INSTRUCTION = r"Instrucción 0x0[CE] \(encender o apagar pantalla y cursor\) perdida: el controlador seguía " \
                   r"ocupado con .* \(faltaban \d+ µs\)\."
# The 100 µs the program waits count, whatever it polled before (1,4x ms,
# or a little less when a busy machine lengthens the wait).
LOST_AFTER_CLEAR = r"Carácter 'A' \(0x41\) perdido: el controlador seguía ocupado con la instrucción anterior " \
                   r"\(borrar la pantalla, 0x01\) \(faltaban 1,[34]\d ms\)\."


class LcdOnBoard(unittest.TestCase):
    def test_programs(self):
        # name, command, its exit status, words it prints (regex), what the LCD
        # shows (exact, or a regex it must NOT match when starting with "!"),
        # notices: a regex each must match at least one of, or None for no notice at all.
        cases = [
            ("C example, 4-bit", c_example("lcd_hello"), 0, "modo de 4 bits.*Leído de la línea 1: «Hola mundo»", HELLO, None),
            ("C example, 8-bit", c_example("lcd_hello", "8"), 0, "Leído de la línea 1: «Hola mundo»", HELLO, None),
            ("Python example, 4-bit", py_example("lcd_hello", "4"), 0, "Leído de la línea 1: «Hola mundo»", HELLO, None),
            ("Python example, 8-bit", py_example("lcd_hello", "8"), 0, "modo de 8 bits.*Leído de la línea 1: «Hola mundo»",
             HELLO, None),
            ("writes 10 µs apart, where the LCD needs 37 µs", [FIXTURE, "too-soon"], 0, "",
             "!Línea 1: «Hola mundo»", [LOST_CHARACTER, LOST_INSTRUCTION]),
            ("a character 100 µs after clear display", [FIXTURE, "clear-soon"], 0, "",
             "Línea 1: vacía; línea 2: vacía", [LOST_AFTER_CLEAR]),
            ("every write as soon as the busy flag allows", [FIXTURE, "poll"], 0, "",
             "Línea 1: «Ronda 5 de 5»; línea 2: «0123456789ABCDEF»", None),
            ("a fixed wait longer than the LCD needs, after polling", [FIXTURE, "poll-then-wait"], 0, "",
             "Línea 1: «Hola mundo»; línea 2: vacía", None),
            ("DDRAM read back, forwards and backwards", [FIXTURE, "read-back"], 0,
             "Leído: «Sol y luna», contador 0x0A; hacia atrás: «anul y loS»", "Línea 1: «Sol y luna»; línea 2: vacía", None),
        ]
        for name, command, status, words, shown, notices in cases:
            with self.subTest(name):
                with LcdBoard() as board:
                    run = subprocess.run(command, env=board.env, capture_output=True, text=True, errors="replace", timeout=60)
                said = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, said)
                if words:
                    self.assertRegex(run.stdout.replace("\n", " "), words)
                self.assertEqual(board.status, 0, board.stderr)
                if shown.startswith("!"):
                    self.assertIsNotNone(board.shown, board.stdout)
                    self.assertNotRegex(board.shown, re.escape(shown[1:]))
                else:
                    self.assertEqual(board.shown, shown, board.notices)
                # Every program waits on the busy flag: the trace shows what
                # the LCD drove on the data pins, D7 high while busy, then low.
                d7s, early = busy_flag_reads(board.changes)
                self.assertTrue("10" in d7s, f"D7 in the busy-flag reads: {d7s[:60]}...")
                self.assertEqual(early, 0, "data pins changed as E rose")
                if notices is None:
                    self.assertEqual(board.notices, [])
                else:
                    for notice in notices:
                        # A notice repeated is given once, with " (N veces seguidas)".
                        self.assertTrue(any(re.fullmatch(notice + r"( \(\d+ veces seguidas\))?", given)
                                            for given in board.notices),
                                        f"{notice} not among {board.notices}")

    def test_no_lcd_plugged_in(self):
        # The LED board's data switches (all high) read as a busy flag that never clears.
        with TracedBoard(BOARD) as board:
            board.env["VALMIRE_LIBRARY"] = LIBRARY
            run = subprocess.run(c_example("lcd_hello"), env=board.env, capture_output=True, text=True, errors="replace", timeout=60)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("La pantalla no responde", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
