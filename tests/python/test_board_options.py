"""lptlab-board's inputs from the command line, in its windowless mode
(--trace): the plug and the switches it starts with decide what a student's
program reads, and the trace shows them; a wrong option is refused before
anything is written.

Usage: test_board_options.py BOARD SEND_BYTE (the C example, built)."""
import os
import subprocess
import sys
import tempfile
import unittest

from traced_board import TracedBoard

BOARD, SEND_BYTE = (os.path.abspath(path) for path in sys.argv[1:3])


class BoardOptions(unittest.TestCase):
    def test_send_byte_against_the_inputs_set(self):
        # options, send_byte's exit status (0 sent, 1 BUSY stayed high), BUSY's levels in the trace.
        cases = [
            ([], 1, "1"),
            (["--switch", "BUSY=low"], 0, "0"),
            (["--switch", "11=0"], 0, "0"),
            (["--switch", "busy=LOW", "--switch", "/ACK=low", "--switch", "BUSY=high"], 1, "1"),
            (["--plug", "loopback"], 0, "0"),  # BUSY tied to /SELECT IN, low at control 0xCC
            (["--plug", "none", "--switch", "BUSY=low"], 1, "1"),  # no board: nothing drives BUSY
        ]
        for options, sent, busy in cases:
            with self.subTest(options=" ".join(options)):
                with TracedBoard(BOARD, options) as board:
                    run = subprocess.run([SEND_BYTE, "0x4C"], env=board.env, capture_output=True,
                                         text=True, timeout=60)
                self.assertEqual(run.returncode, sent, run.stdout + run.stderr)
                self.assertEqual(board.status, 0, board.stderr)
                self.assertEqual(board.waves["BUSY"], busy, board.waves)
                # The byte went out, with one /STROBE pulse.
                self.assertEqual(board.waves["nSTROBE"], "101", board.waves)
                self.assertEqual([board.waves[f"D{bit}"][-1] for bit in range(8)],
                                 list("00110010"), board.waves)
                if "/ACK=low" in options:
                    self.assertEqual(board.waves["nACK"], "0", board.waves)

    def test_a_wrong_option_is_refused(self):
        cases = [
            (["--switch"], "--switch needs a value"),
            (["--switch", "BUSY"], "--switch takes PIN=LEVEL"),
            (["--switch", "BUSY=medium"], "not \"BUSY=medium\""),
            (["--switch", "D8=low"], "--switch takes PIN=LEVEL"),
            (["--switch", "/STROBE=low"], "--switch takes PIN=LEVEL"),  # an output: no switch
            (["--switch", "1=low"], "--switch takes PIN=LEVEL"),
            (["--switch", "=\x01"], "not \"=\\x01\""),
            (["--plug", "printers"], "--plug takes none, board (the LED-and-switch board), loopback, digit"),
            (["--base", "0"], "--base takes a port address"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            vcd = os.path.join(folder, "trace.vcd")
            for options, words in cases:
                with self.subTest(options=" ".join(options)):
                    run = subprocess.run([BOARD, "--trace", vcd, *options], capture_output=True,
                                         text=True, timeout=60,
                                         env=dict(os.environ, XDG_RUNTIME_DIR=folder))
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertTrue(run.stderr.startswith("lptlab-board: --"), run.stderr)
                    self.assertIn(words, run.stderr)
                    self.assertFalse(os.path.exists(vcd), "nothing is written")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
