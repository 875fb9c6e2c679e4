#!/usr/bin/python3
"""A blind student reads a logic trace on the lab board, by keyboard, with the
real screen reader Orca listening; what Orca speaks is read from its debug
log. The student's program is played by the library probe: a /STROBE pulse
of at least 12,3 µs.

Usage: orca_trace.py LPTLAB_BOARD PROBE LIBRARY_DIR
Runs inside a D-Bus session and an X display with a window manager (see
run_orca_board.sh), and starts Orca with the preferences in $ORCA_PREFS and its
debug log in $ORCA_LOG.
"""
import re
import sys
import time

import pyatspi

from orca_board import probe, run, step

TIME = r"[0-9]+(,[0-9]+)? (ns|µs|ms|s)"


def recorded(changes):
    """Waits until the analyser's line says it holds `changes` changes: pausing
    before then would freeze a view without them."""
    def count(node):
        match = re.search(r"\b([0-9]+) cambios,", node.name or "")
        if match:
            return int(match.group(1))
        return max((count(child) for child in node), default=0)
    end = time.time() + 45
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        try:
            if any(app is not None and app.name == "lptlab-board" and count(app) >= changes for app in desktop):
                return
        except Exception:  # the tree changes under us while windows come and go
            pass
        time.sleep(0.1)
    raise AssertionError(f"the analyser never showed {changes} changes")


def visit(transcript, probe_program, library):
    step(transcript, "the board is announced", None, [r"Placa de prácticas del puerto paralelo"])
    step(transcript, "Alt+G opens the logic analyser", "alt+g", [r"Analizador lógico de la placa"])
    probe(probe_program, library, "w", "0x37A=0xCD", "spin", "12300", "w", "0x37A=0xCC")
    recorded(3)
    step(transcript, "Alt+P pauses it; Tab reaches the diagram, which says what it shows",
         ["alt+p", "Tab", "Tab", "Tab"], [r"Diagrama de tiempos", r"desde el comienzo de la traza, en pausa"])
    step(transcript, "0 shows the whole trace; Alt+L goes to the list of changes", ["0", "alt+l"],
         [r"Lista de cambios", r"3 items"])
    step(transcript, "Down reads /STROBE going low", "Down",
         [r"Pin 1 /STROBE bajo, " + TIME + r" después del anterior"])
    # At least 12,3 µs later; more when the machine is busy.
    step(transcript, "Down reads it going high again, some µs later", "Down",
         [r"Pin 1 /STROBE alto, [0-9]+(,[0-9]+)? (µs|ms) después del anterior"])


if __name__ == "__main__":
    sys.exit(run(visit))
