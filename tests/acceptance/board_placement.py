#!/usr/bin/python3
"""The lab board beside lptlab on a small screen: started first, with lptlab
started after it (centred, in front), the board is whole on the screen, and
where the screen is at least 1024 pixels wide no LED, switch or plug button
of the board lies under lptlab's window. The board's logic analyser, opened
then, is whole on the screen too.

Usage: board_placement.py LPTLAB LPTLAB_BOARD SCREEN
  SCREEN as WIDTHxHEIGHT, the size of the current display.
Runs inside a D-Bus session, an X display with a window manager, and a
runtime folder of its own (see run_board_placement.sh). Prints one line per
check and "N passed, N failed".
"""
import os
import subprocess
import sys

import pyatspi
from Xlib import display as xdisplay

import window_managers as wm

BOARD_TITLE = "Placa de prácticas del puerto paralelo"
ANALYSER_TITLE = "Analizador lógico de la placa"
MAIN_TITLE = "Departamento Orvandel"


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def inside(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax >= bx and ay >= by and ax + aw <= bx + bw and ay + ah <= by + bh


def board_controls(window):
    """Every LED, switch and plug button on show, with its place on the screen."""
    for c in wm.descendants(window):
        role = c.getRoleName()
        if c.name.startswith("LED ") or role in ("check box", "radio button"):
            e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            yield c.name, (e.x, e.y, e.width, e.height)


def main():
    lptlab, board, screen = sys.argv[1], sys.argv[2], sys.argv[3]
    width, height = (int(n) for n in screen.split("x"))
    wm.x = xdisplay.Display()
    wm.root = wm.x.screen().root
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    processes = []
    try:
        processes.append(subprocess.Popen([board], env=env))
        board_window = wm.client(BOARD_TITLE)
        board_acc = wm.accessible_window(wm.application(processes[0].pid), BOARD_TITLE)
        processes.append(subprocess.Popen([lptlab], env=env))
        main_window = wm.client(MAIN_TITLE)
        wm.settles(lambda: wm.active_window() == main_window.id)
        wm.check(screen, "lptlab in front", wm.active_window() == main_window.id)

        board_rect = wm.outer_rect(board_window)
        wm.check(screen, "the board whole on the screen", inside(board_rect, (0, 0, width, height)),
                 f"board at {board_rect}")
        if width >= 1024:
            main_rect = wm.outer_rect(main_window)
            hidden = [f"{name!r} at {rect}" for name, rect in board_controls(board_acc) if overlaps(rect, main_rect)]
            wm.check(screen, "no LED, switch or plug button under lptlab", not hidden,
                     f"lptlab at {main_rect}: " + "; ".join(hidden))

        wm.press(board_acc, "Analizador lógico…")
        analyser_rect = wm.outer_rect(wm.client(ANALYSER_TITLE))
        wm.check(screen, "the logic analyser whole on the screen", inside(analyser_rect, (0, 0, width, height)),
                 f"analyser at {analyser_rect}")
    except Exception as error:  # noqa: BLE001 - any failure is reported
        wm.check(screen, f"{type(error).__name__}: {error}", False)
    finally:
        for process in processes:
            process.kill()
            process.wait()
    failed = sum(1 for r in wm.results if not r["ok"])
    print(f"{len(wm.results) - failed} passed, {failed} failed")
    return 1 if failed or not wm.results else 0


if __name__ == "__main__":
    sys.exit(main())
