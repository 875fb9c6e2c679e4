"""The stepper motor and the printer on a real lab board without a window
(lptlab-board --plug stepper|printer --trace): real programs, the examples
and small fixtures of our own, drive them through the library, and the board
says at the end what the part shows ("Muestra: ...") and every notice
("Aviso: ..."), the faults the parts' datasheets name.

Usage: test_motor_and_printer_on_board.py BOARD C_EXAMPLES_DIR PY_EXAMPLES_DIR
(the Python examples and fixtures run on the interpreter running this)."""
import os
import signal
import subprocess
import sys
import unittest

from traced_board import TracedBoard

BOARD, C_EXAMPLES, PY_EXAMPLES = (os.path.abspath(path) for path in sys.argv[1:4])
del sys.argv[1:4]

# Fixtures: what a student might write, right or wrong.
HALF = "HALF = [0x01, 0x03, 0x02, 0x06, 0x04, 0x0C, 0x08, 0x09]\n"
FIXTURES = {
    # 100 half steps to the right, 30 back, 2 ms apart.
    "steps_100_right_30_left": HALF + """
port.data = HALF[0]; time.sleep(0.002)
at = 0
for _ in range(100):
    at = (at + 1) % 8; port.data = HALF[at]; time.sleep(0.002)
for _ in range(30):
    at = (at - 1) % 8; port.data = HALF[at]; time.sleep(0.002)
""",
    # IN1, then IN3 straight away: the phases between skipped.
    "skips_a_phase": """
port.data = 0x01; time.sleep(0.01)
port.data = 0x04; time.sleep(0.01)
""",
    # Every byte put out with its strobe, never a look at BUSY.
    "ignores_busy": """
for byte in b"Esta linea se escribe sin mirar BUSY\\r\\n":
    port.data = byte
    port.setDataStrobe(False)
    port.setDataStrobe(True)
""",
}
PRELUDE = "import time, valmire\nport = valmire.Port()\n"


def handshakes(changes):
    """The printer's handshake in a trace, byte by byte, from /STROBE's
    falls, BUSY and /ACK: for each byte taken, how long BUSY stayed high
    from /STROBE's fall and how long /ACK was low, in ns. Raises
    AssertionError with the trace's events where they break the order:
    /STROBE falls with BUSY rising at that instant, /ACK falls, then /ACK
    rises with BUSY falling at that instant, before the next byte. (When
    /STROBE rises is the program's affair: a program held up by the machine
    may raise it late.)"""
    events = {}
    for time, name, level in changes:
        if time > 0 and name in ("BUSY", "nACK") or (name, level) == ("nSTROBE", "0"):
            events.setdefault(time, []).append(name + ("↑" if level == "1" else "↓"))
    steps = [(time, " ".join(sorted(names))) for time, names in sorted(events.items()) if time > 0]
    pattern = ["BUSY↑ nSTROBE↓", "nACK↓", "BUSY↓ nACK↑"]
    found = [step for _, step in steps]
    if len(found) % 3 or found != pattern * (len(found) // 3):
        raise AssertionError(f"the handshake out of order: {found}")
    return [(steps[i + 2][0] - steps[i][0], steps[i + 2][0] - steps[i + 1][0]) for i in range(0, len(steps), 3)]


class PartBoard(TracedBoard):
    """A TracedBoard with what the part shows as a list of lines: after the
    block, board.shows and board.notices."""

    def __exit__(self, *error):
        super().__exit__(*error)
        self.shows = [] if self.shows is None else [self.shows]
        return False


def command(program, *arguments):
    """A program by name: an example in C (c:NAME) or Python (py:NAME), or a fixture (fixture:NAME)."""
    kind, name = program.split(":")
    if kind == "c":
        return [os.path.join(C_EXAMPLES, name), *arguments]
    if kind == "py":
        return [sys.executable, os.path.join(PY_EXAMPLES, name + ".py"), *arguments]
    return [sys.executable, "-c", PRELUDE + FIXTURES[name]]


class PartsOnBoard(unittest.TestCase):
    def run_on_board(self, plug, program, arguments=(), options=()):
        with PartBoard(BOARD, ["--plug", plug, *options]) as board:
            run = subprocess.run(command(program, *arguments), env=board.env, capture_output=True,
                                 text=True, timeout=120)
        self.assertEqual(board.status, 0, board.stderr)
        self.assertEqual(len(board.shows), 1, board.stdout)
        return run, board

    def test_stepper_motor(self):
        # program, arguments, exit status, what the motor shows, words every
        # notice has (None: no notice at all).
        back_home = "Eje a 0,0 grados; 512 pasos a la derecha, 512 a la izquierda; bobinas sin corriente: el eje queda libre"
        cases = [
            ("c:step_motor", ["2", "512"], 0, back_home, None),
            ("py:step_motor", ["2", "512"], 0, back_home, None),
            # 0.5 ms apart: faster than the motor follows from standstill
            # (1.7 ms) or running (1 ms); which limit a notice names depends
            # on how fast the program started (the unit tests pin each down).
            ("c:step_motor", ["0.5", "64"], 0, None, ["Paso perdido"]),
            ("py:step_motor", ["0.5", "64"], 0, None, ["Paso perdido"]),
            ("fixture:steps_100_right_30_left", [], 0,
             "Eje a 6,2 grados; 100 pasos a la derecha, 30 a la izquierda", None),
            ("fixture:skips_a_phase", [], 0,
             "Eje a 0,0 grados; 0 pasos a la derecha, 0 a la izquierda; vibra sin girar: la secuencia se saltó una fase",
             ["El motor vibra sin girar: las bobinas pasaron de IN1 a IN3, la posición opuesta"]),
        ]
        for program, arguments, status, shows, noticed in cases:
            with self.subTest(program=program, arguments=arguments):
                run, board = self.run_on_board("stepper", program, arguments)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                if shows is not None:
                    self.assertEqual(board.shows[0], shows)
                if noticed is None:
                    self.assertEqual(board.notices, [])
                else:
                    self.assertTrue(board.notices, board.stdout)
                    self.assertTrue(any(all(words in notice for words in noticed) for notice in board.notices),
                                    board.notices)

    def test_printer(self):
        # program, arguments, board options, exit status, words in its
        # output, what the printer shows, words a notice has (None: none).
        cases = [
            ("c:print_text", ["Hola", "mundo"], [], 0, "Impreso por el puerto 378: «Hola mundo»",
             "Última línea: «Hola mundo»; página 1; lista (BUSY bajo)", None),
            ("py:print_text", ["Hola", "mundo"], [], 0, "Impreso por el puerto 378: «Hola mundo»",
             "Última línea: «Hola mundo»; página 1; lista (BUSY bajo)", None),
            # Latin-1 on the wire, the page decoded back.
            ("c:print_text", ["Año", "ñandú", "¿qué?"], [], 0, "«Año ñandú ¿qué?»",
             "Última línea: «Año ñandú ¿qué?»; página 1; lista (BUSY bajo)", None),
            ("py:print_text", ["Año", "ñandú", "¿qué?"], [], 0, "«Año ñandú ¿qué?»",
             "Última línea: «Año ñandú ¿qué?»; página 1; lista (BUSY bajo)", None),
            # A long line, each byte when the printer is ready: none lost.
            ("py:print_text", ["x" * 200], [], 0, "200 caracteres",
             "Última línea: «" + "x" * 40 + "»; página 1; lista (BUSY bajo)", None),
            ("c:send_byte", ["0x41"], [], 0, "Dato 41 enviado",
             "Última línea: «A»; página 1; lista (BUSY bajo)", None),
            # Out of paper: BUSY stays high, the examples wait and give up.
            ("c:print_text", ["Hola"], ["--switch", "PAPER=out"], 1, "no tiene papel (PE alto)",
             "Nada impreso; página 1; sin papel (PE y BUSY altos, /ERROR bajo)", None),
            ("py:print_text", ["Hola"], ["--switch", "PAPER=out"], 1, "no tiene papel (PE alto)",
             "Nada impreso; página 1; sin papel (PE y BUSY altos, /ERROR bajo)", None),
            ("fixture:ignores_busy", [], ["--switch", "PAPER=out"], 0, "",
             "Nada impreso; página 1; sin papel (PE y BUSY altos, /ERROR bajo); 38 bytes perdidos",
             "Byte 0x45 («E») perdido: la impresora no tiene papel (PE alto)."),
            # A program that never looks at BUSY strobes bytes while the
            # printer is busy with the one before: they are lost.
            ("fixture:ignores_busy", [], [], 0, "", None, "perdido: la impresora seguía ocupada (BUSY alto; faltaban"),
        ]
        for program, arguments, options, status, says, shows, noticed in cases:
            with self.subTest(program=program, arguments=arguments, options=options):
                run, board = self.run_on_board("printer", program, arguments, options)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertIn(says, run.stdout)
                if shows is not None and "x" * 40 in shows:
                    # 200 characters make three lines of 80 columns.
                    self.assertEqual(board.shows[0], "Última línea: «" + "x" * 40 + "»; página 1; lista (BUSY bajo)")
                elif shows is not None:
                    self.assertEqual(board.shows[0], shows)
                if noticed is None:
                    self.assertEqual(board.notices, [])
                else:
                    self.assertTrue(any(noticed in notice for notice in board.notices), board.stdout)
                    if program == "fixture:ignores_busy" and not options:
                        self.assertRegex(board.shows[0], r"; \d+ bytes? perdidos?$")
                self.check_trace(board, program, arguments, options, noticed)

    def check_trace(self, board, program, arguments, options, noticed):
        """The trace shows the pins the printer drives as it drove them."""
        if options == ["--switch", "PAPER=out"]:
            # Out of paper from the start: PE and BUSY high, /ERROR low, no /ACK.
            self.assertEqual({name: board.waves[name] for name in ("PE", "nERROR", "BUSY", "nACK", "SELECT")},
                             {"PE": "1", "nERROR": "0", "BUSY": "1", "nACK": "1", "SELECT": "1"})
            return
        self.assertEqual({name: board.waves[name] for name in ("PE", "nERROR", "SELECT")},
                         {"PE": "0", "nERROR": "1", "SELECT": "1"})
        if noticed is not None:
            return
        # Every byte sent, in order: BUSY for the printer's work (a character
        # 100 µs, LF 2 ms) and 5 µs more, /ACK low those last 5 µs. The port's
        # clock may run up to an access (1 µs) ahead of the real one, and each
        # time in the file is off by up to a step.
        sent = (" ".join(arguments).encode("latin-1") + b"\r\n") if program.endswith("print_text") else b"A"
        handshakes_seen = handshakes(board.changes)
        self.assertEqual(len(handshakes_seen), len(sent), handshakes_seen)
        slack = 2 * board.tick_ns
        for byte, (busy_ns, ack_ns) in zip(sent, handshakes_seen):
            work = 2_000_000 if byte == 0x0A else 100_000
            self.assertTrue(work + 4_000 - slack <= busy_ns <= work + 5_000 + slack, (byte, busy_ns))
            self.assertTrue(abs(ack_ns - 5_000) <= slack, (byte, ack_ns))


if __name__ == "__main__":
    unittest.main(verbosity=2)
