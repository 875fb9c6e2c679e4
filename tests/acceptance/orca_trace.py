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
import sys

from orca_board import probe, run, step

TIME = r"[0-9]+(,[0-9]+)? (ns|µs|ms|s)"


def visit(transcript, probe_program, library):
    step(transcript, "the board is announced", None, [r"Placa de prácticas del puerto paralelo"])
    step(transcript, "Alt+G opens the logic analyser", "alt+g", [r"Analizador lógico de la placa"])
    probe(probe_program, library, "w", "0x37A=0xCD", "spin", "12300", "w", "0x37A=0xCC")
    step(transcript, "Alt+P pauses it; Tab reaches the diagram, which says what it shows",
         ["alt+p", "Tab", "Tab", "Tab"], [r"Diagrama de tiempos", r"desde el comienzo de la traza, en pausa"])
    step(transcript, "0 shows the whole trace; Alt+L goes to the list of changes", ["0", "alt+l"],
         [r"Lista de cambios", r"\blist\b"])  # with its count of items, or not: Orca says it only now and then
    step(transcript, "Down reads /STROBE going low", "Down",
         [r"Pin 1 /STROBE bajo, " + TIME + r" después del anterior"])
    # At least 12,3 µs later; more when the machine is busy.
    step(transcript, "Down reads it going high again, some µs later", "Down",
         [r"Pin 1 /STROBE alto, [0-9]+(,[0-9]+)? (µs|ms) después del anterior"])


if __name__ == "__main__":
    sys.exit(run(visit))
