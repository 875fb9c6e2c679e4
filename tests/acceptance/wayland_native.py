#!/usr/bin/python3
"""Both programs in a Wayland session with no X server at all (no Xwayland):
they start natively, with no complaint from Qt on stderr, and Opciones
always brings the options dialog to show. What they show comes
from the accessibility bus, as a screen reader sees it; Wayland lets no
other program see the windows themselves.

Usage: wayland_native.py LPTLAB LPTLAB_BOARD
Runs as the program of a Wayland compositor's session (see
run_wayland_native.sh): WAYLAND_DISPLAY set, DISPLAY not.
"""
import os
import subprocess
import sys
import tempfile

import pyatspi

import window_managers as wm
from window_managers import accessible_window, application, check, named, press, wait_for

BOARD_TITLE = "Placa de prácticas del puerto paralelo"


def showing(window):
    return window.getState().contains(pyatspi.STATE_SHOWING)


def start(program, stderr):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", VALMIRE_PORT="sim")
    for name in ("DISPLAY", "QT_QPA_PLATFORM", "VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
        env.pop(name, None)
    return subprocess.Popen([program], env=env, stderr=stderr)


def qt_complaints(stderr):
    stderr.seek(0)
    return [line for line in stderr.read().decode(errors="replace").splitlines() if line.startswith("qt.")]


def visit_lptlab(program):
    with tempfile.TemporaryFile() as stderr:
        process = start(program, stderr)
        try:
            app = application(process.pid)
            main = accessible_window(app, wm.MAIN_TITLE)
            check("main window", "shown natively", wait_for("the main window on show", lambda: showing(main)))
            # Here the program cannot learn whether the compositor has
            # minimised the dialog: Opciones shows it anew, open or not.
            for attempt in ("opened", "shown anew by Opciones while open"):
                press(main, "Opciones")
                options = accessible_window(app, wm.OPTIONS_TITLE)
                check("options dialog", attempt, wm.settles(lambda: showing(options)), "not on show")
            press(options, "Cancel")
            wait_for("the dialog to close", lambda: all(w.name != wm.OPTIONS_TITLE for w in app))
            press(main, "Opciones")
            options = accessible_window(app, wm.OPTIONS_TITLE)
            check("options dialog", "opened again after Cancel", wm.settles(lambda: showing(options)), "not on show")
            check("program", "nothing from Qt on stderr", not qt_complaints(stderr), qt_complaints(stderr))
        finally:
            process.kill()
            process.wait()


def visit_board(program):
    with tempfile.TemporaryFile() as stderr:
        process = start(program, stderr)
        try:
            board = accessible_window(application(process.pid), BOARD_TITLE)
            check("lab board", "shown natively", wait_for("the board on show", lambda: showing(board)))
            check("lab board", "nothing from Qt on stderr", not qt_complaints(stderr), qt_complaints(stderr))
        finally:
            process.kill()
            process.wait()


def main():
    lptlab, board = sys.argv[1:3]
    for visit, program in ((visit_lptlab, lptlab), (visit_board, board)):
        try:
            visit(program)
        except Exception as error:  # noqa: BLE001 - reported as a failed check
            check(os.path.basename(program), f"{type(error).__name__}: {error}", False)
    failed = sum(not r["ok"] for r in wm.results)
    print(f"{len(wm.results) - failed} passed, {failed} failed")
    return 1 if failed or not wm.results else 0


if __name__ == "__main__":
    sys.exit(main())
