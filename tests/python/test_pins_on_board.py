"""The Python module's pins by name, against a real lab board: each control
pin set by name shows at that level on the board's connector (the board's
own trace of it), and each status switch, set on the board, reads back by
name, with the register's bit as the table says.

Usage: test_pins_on_board.py BOARD REAL_LIBRARY (the module on PYTHONPATH)."""
import json
import os
import subprocess
import sys
import unittest

from traced_board import TracedBoard

BOARD, REAL = (os.path.abspath(path) for path in sys.argv[1:3])

# name, register, bit, inverted at the pin, the board's wire (n: active low), --switch name.
CONTROL_PINS = [
    ("setDataStrobe", "control", 0, True, "nSTROBE"),
    ("setAutoFeed", "control", 1, True, "nAUTOFD"),
    ("setInitOut", "control", 2, False, "nINIT"),
    ("setSelect", "control", 3, True, "nSELECT_IN"),
]
STATUS_PINS = [
    ("getInError", "status", 3, False, "/ERROR"),
    ("getInSelected", "status", 4, False, "SELECT"),
    ("getInPaperOut", "status", 5, False, "PE"),
    ("getInAcknowledge", "status", 6, False, "/ACK"),
    ("getInBusy", "status", 7, True, "BUSY"),
]
# A board starts with control 0xCC: the levels of its four control pins then.
START_LEVELS = {"nSTROBE": "1", "nAUTOFD": "1", "nINIT": "1", "nSELECT_IN": "0"}


def python(board, code):
    """What code prints (JSON), run with the module on the real library beside the board."""
    run = subprocess.run([sys.executable, "-c", "import json, valmire\nport = valmire.Port()\n" + code],
                         env=dict(board.env, VALMIRE_LIBRARY=REAL), capture_output=True, text=True,
                         timeout=60)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return json.loads(run.stdout)


def collapsed(levels):
    return "".join(level for i, level in enumerate(levels) if i == 0 or level != levels[i - 1])


class PinsOnTheBoard(unittest.TestCase):
    def test_control_pins_set_by_name(self):
        # Each pin high, low, high by name, the control bit read back after each.
        with TracedBoard(BOARD) as board:
            bits = python(board, "bits = {}\n"
                          "for name in %r:\n"
                          "    bits[name] = []\n"
                          "    for level in (True, False, 1):\n"
                          "        getattr(port, name)(level)\n"
                          "        bits[name].append(port.control)\n"
                          "print(json.dumps(bits))\n" % [pin[0] for pin in CONTROL_PINS])
        self.assertEqual(board.status, 0, board.stderr)
        for name, register, bit, inverted, wire in CONTROL_PINS:
            with self.subTest(pin=name):
                levels = [1, 0, 1]
                self.assertEqual([value >> bit & 1 for value in bits[name]],
                                 [level ^ inverted for level in levels], f"{register} {bits[name]}")
                self.assertEqual(board.waves[wire], collapsed(START_LEVELS[wire] + "101"), board.waves)

    def test_status_switches_read_by_name(self):
        # Two boards, each switch low on one and high on the other.
        for low in (["/ERROR", "PE", "BUSY"], ["SELECT", "/ACK"]):
            options = [word for pin in STATUS_PINS
                       for word in ("--switch", f"{pin[4]}={'low' if pin[4] in low else 'high'}")]
            with self.subTest(options=" ".join(options)):
                with TracedBoard(BOARD, options) as board:
                    read = python(board, "print(json.dumps([port.status] + [getattr(port, name)() for name in %r]))"
                                  % [pin[0] for pin in STATUS_PINS])
                status, levels = read[0], read[1:]
                for (name, register, bit, inverted, switch), level in zip(STATUS_PINS, levels):
                    expected = switch not in low
                    self.assertIs(level, expected, f"{name} with {switch} {'low' if switch in low else 'high'}")
                    self.assertEqual(status >> bit & 1, expected ^ inverted, f"{register} {status:#x}, {name}")

    def test_levels_other_than_true_false_1_0_are_refused(self):
        with TracedBoard(BOARD) as board:
            out = python(board, "errors = []\n"
                         "for level in (2, -1, '1', None, 1.0):\n"
                         "    try:\n        port.setDataStrobe(level)\n"
                         "    except (TypeError, ValueError) as e:\n        errors.append(type(e).__name__)\n"
                         "print(json.dumps(errors))\n")
        self.assertEqual(out, ["ValueError", "ValueError", "TypeError", "TypeError", "TypeError"])
        self.assertEqual(board.waves["nSTROBE"], "1", "nothing reached the pin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
