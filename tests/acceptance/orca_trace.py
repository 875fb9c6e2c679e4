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


def shown(pattern, what):
    """Waits until some accessible name or description in the board matches
    `pattern`: what the student's last key did, where Orca says nothing of it."""
    def found(node):
        if re.search(pattern, node.name or "") or re.search(pattern, node.description or ""):
            return True
        return any(found(child) for child in node)
    end = time.time() + 45
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        try:
            if any(app is not None and app.name == "lptlab-board" and found(app) for app in desktop):
                return
        except Exception:  # the tree changes under us while windows come and go
            pass
        time.sleep(0.1)
    raise AssertionError(f"the board never showed {what}")


def visit(transcript, probe_program, library):
    step(transcript, "the board is announced", None, [r"Placa de prácticas del puerto paralelo"])
    step(transcript, "Alt+G opens the logic analyser", "alt+g", [r"Analizador lógico de la placa"])
    probe(probe_program, library, "w", "0x37A=0xCD", "spin", "12300", "w", "0x37A=0xCC")
    # Paused before the analyser holds the pulse, its view would hold none of it.
    shown(r"\b3 cambios,", "the pulse's 3 changes")
    step(transcript, "Alt+P pauses it", "alt+p", [r"alt"])
    shown(r"en pausa", "the diagram paused")
    # Paused, the view is the last moment before the pause, with no change in it.
    step(transcript, "Alt+L goes to the list, which says how to see the changes", "alt+l",
         [r"Lista de cambios", r"1 item", r"Ningún cambio en lo que muestra el diagrama: pulse 0 en el diagrama"])
    step(transcript, "Shift+Tab reaches the diagram, which says what it shows", ["shift+Tab", "shift+Tab"],
         [r"Diagrama de tiempos", r"desde el comienzo de la traza, en pausa"])
    # Orca says nothing of the new view; and Alt+L, a shortcut, would reach the
    # board before the 0, which goes to Orca and back first.
    step(transcript, "0 shows the whole trace", "0", [r"\b0\b"])
    shown(r"^De 0 [nµm]?s a .*, en pausa", "the whole trace in the diagram")
    step(transcript, "Alt+L goes to the list of changes, on its first row", "alt+l",
         [r"Lista de cambios", r"3 items", r"Comienzo de la traza"])
    step(transcript, "Down reads /STROBE going low", "Down",
         [r"Pin 1 /STROBE bajo, " + TIME + r" después del anterior"])
    # At least 12,3 µs later; more when the machine is busy.
    step(transcript, "Down reads it going high again, some µs later", "Down",
         [r"Pin 1 /STROBE alto, [0-9]+(,[0-9]+)? (µs|ms) después del anterior"])


if __name__ == "__main__":
    sys.exit(run(visit))
