#!/usr/bin/python3
"""The lab board and lptlab in view at once, as students start them, on one
screen size: under each window manager, at x1, with large text (Xft.dpi
144) and, on screens of a HiDPI size (1280 pixels wide or more), at x2
(Xft.dpi 192), lptlab started first and then the board, and the other way round.
Both windows are whole on the screen (with the frame the window manager
reports); where the screen has room for both side by side, no control of
either lies under the other; where it has not, none of lptlab's Leer,
Escribir and value boxes lies under the board, nor the prompt for the byte
to write. The board's logic analyser and its exercises window, opened from
it, are whole on the screen too.

Usage: board_placement.py LPTLAB LPTLAB_BOARD SCREEN [WM...] [--shots FOLDER]
  SCREEN as WIDTHxHEIGHT, the size of the current display; WM among
  openbox, metacity, mutter, kwin_x11 (all four by default). With --shots,
  a picture of each row's screen goes to FOLDER.
Runs inside a D-Bus session, an X display with no window manager yet, and a
runtime folder of its own (see run_board_placement.sh). Prints one line per
check and "N passed, N failed".
"""
import os
import subprocess
import sys

import pyatspi
from Xlib import Xatom, display as xdisplay

import window_managers as wm

BOARD_TITLE = "Placa de prácticas del puerto paralelo"
ANALYSER_TITLE = "Analizador lógico de la placa"
EXERCISES_TITLE = "Ejercicios de la placa"
MAIN_TITLE = wm.MAIN_TITLE
# What a student uses on lptlab all the time, by accessible name.
LPTLAB_KEY_CONTROLS = ("Leer", "Escribir", "Dato LPT", "Dato de control", "Dato de estado")
SCALES = {"x1": 96, "dpi144": 144, "dpi192": 192}
# x2 is for HiDPI screens: on smaller ones lptlab alone is larger than the screen.
LEAST_WIDTH_AT_X2 = 1280
# Screens, in lptlab's own pixels, wide enough for the board beside lptlab
# centred: 312 pixels each side of it.
ROOM_WIDTH = 1024
# Screens, in lptlab's own pixels, with room for some of the board clear of
# the prompt for the byte as well: all of them, 800x600 with large text
# (533 wide) too, where the board takes a strip that scrolls.
PROMPT_ROOM_WIDTH = 500


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def inside(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax >= bx and ay >= by and ax + aw <= bx + bw and ay + ah <= by + bh


def showing_controls(window):
    """Every named control on show, with its place on the screen in the program's own pixels."""
    for c in wm.descendants(window):
        if c.name and c.getState().contains(pyatspi.STATE_SHOWING):
            e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.width > 0 and e.height > 0:
                yield c.name, (e.x, e.y, e.width, e.height)


def under(controls, rect):
    return [f"{name!r} at {r}" for name, r in controls if overlaps(r, rect)]


def start(program, env):
    process = subprocess.Popen([program], env=env)
    title = MAIN_TITLE if program.endswith("lptlab") else BOARD_TITLE
    window = wm.client(title)
    return process, window, wm.accessible_window(wm.application(process.pid), title)


def row(programs, label, room, prompt_room, first_is_lptlab, shots):
    lptlab, board = programs
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG", "QT_SCALE_FACTOR"):
        env.pop(name, None)
    processes = []
    try:
        started = {}
        for program in ((lptlab, board) if first_is_lptlab else (board, lptlab)):
            process, window, acc = start(program, env)
            processes.append(process)
            started[program] = (window, acc)
        (main_window, main_acc), (board_window, board_acc) = started[lptlab], started[board]
        second = board_window if first_is_lptlab else main_window
        wm.settles(lambda: wm.active_window() == second.id)

        area = wm.work_area()
        main_rect, board_rect = wm.outer_rect(main_window), wm.outer_rect(board_window)
        wm.check(label, "lptlab whole on the screen", inside(main_rect, area), f"at {main_rect}")
        wm.check(label, "the board whole on the screen", inside(board_rect, area), f"at {board_rect}")
        if shots:
            subprocess.run(["import", "-window", "root", os.path.join(shots, label.replace(" ", "_") + ".png")],
                           check=False)
        main_logical, board_logical = wm.logical(main_rect), wm.logical(board_rect)
        if room:
            hidden = under(showing_controls(main_acc), board_logical)
            wm.check(label, "no control of lptlab under the board", not hidden,
                     f"board at {board_rect}: " + "; ".join(hidden))
            hidden = under(showing_controls(board_acc), main_logical)
            wm.check(label, "no control of the board under lptlab", not hidden,
                     f"lptlab at {main_rect}: " + "; ".join(hidden))
        else:
            key = [(n, r) for n, r in showing_controls(main_acc) if n in LPTLAB_KEY_CONTROLS]
            hidden = under(key, board_logical)
            wm.check(label, "Leer, Escribir and the value boxes clear of the board", len(key) == 5 and not hidden,
                     f"board at {board_rect}, found {[n for n, _ in key]}: " + "; ".join(hidden))
            if first_is_lptlab and prompt_room:
                wm.press(main_acc, "Escribir")
                prompt_rect = wm.outer_rect(wm.client(wm.PROMPT_TITLE))
                wm.check(label, "the prompt for the byte clear of the board", not overlaps(prompt_rect, board_rect),
                         f"prompt at {prompt_rect}, board at {board_rect}")
                wm.check(label, "the prompt whole on the screen", inside(prompt_rect, area), f"at {prompt_rect}")

        if not first_is_lptlab:
            wm.press(board_acc, "Analizador lógico…")
            analyser_rect = wm.outer_rect(wm.client(ANALYSER_TITLE))
            wm.check(label, "the logic analyser whole on the screen", inside(analyser_rect, area),
                     f"at {analyser_rect}")
            wm.press(board_acc, "Ejercicios: comprobar un programa")
            exercises_rect = wm.outer_rect(wm.client(EXERCISES_TITLE))
            wm.check(label, "the exercises window whole on the screen", inside(exercises_rect, area),
                     f"at {exercises_rect}")
            if shots:
                subprocess.run(["import", "-window", "root",
                                os.path.join(shots, label.replace(" ", "_") + "_exercises.png")], check=False)
    except Exception as error:  # noqa: BLE001 - any failure is reported
        wm.check(label, f"{type(error).__name__}: {error}", False)
    finally:
        for process in processes:
            process.kill()
            process.wait()
        # Gone from the screen before the next row starts its own.
        wm.settles(lambda: not any(bytes(wm.prop(wm.x.create_resource_object("window", w), "_NET_WM_NAME")).decode()
                                   in (MAIN_TITLE, BOARD_TITLE) for w in wm.prop(wm.root, "_NET_CLIENT_LIST")))


def main():
    args = sys.argv[1:]
    shots = None
    if "--shots" in args:
        at = args.index("--shots")
        shots = args[at + 1]
        del args[at:at + 2]
    lptlab, board, screen = args[:3]
    managers = args[3:] or ["openbox", "metacity", "mutter", "kwin_x11"]
    width = int(screen.split("x")[0])
    wm.x = xdisplay.Display()
    wm.root = wm.x.screen().root
    for manager in managers:
        process = subprocess.Popen(wm.WINDOW_MANAGERS[manager], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, KWIN_COMPOSE="N"))
        try:
            wm.wait_for(f"{manager} to manage the screen", lambda: wm.prop(wm.root, "_NET_SUPPORTING_WM_CHECK"))
            for how, dpi in SCALES.items():
                if dpi >= 192 and width < LEAST_WIDTH_AT_X2:
                    continue
                # As xrdb and the desktops set it; read by each program as it starts.
                wm.root.change_property(Xatom.RESOURCE_MANAGER, Xatom.STRING, 8, f"Xft.dpi:\t{dpi}\n".encode())
                wm.x.sync()
                wm.scale = dpi / 96
                room, prompt_room = width / wm.scale >= ROOM_WIDTH, width / wm.scale >= PROMPT_ROOM_WIDTH
                for first_is_lptlab in (True, False):
                    order = "lptlab first" if first_is_lptlab else "board first"
                    row((lptlab, board), f"{screen} {manager} {how} {order}", room, prompt_room, first_is_lptlab,
                        shots)
        except TimeoutError as error:
            wm.check(f"{screen} {manager}", str(error), False)
        finally:
            process.terminate()
            process.wait()
            # Ours gone, its property stays: the next one must set it anew.
            wm.root.delete_property(wm.atom("_NET_SUPPORTING_WM_CHECK"))
            wm.x.sync()
    # KWin's services outlive the bus (the accessibility bus with them, so last).
    wm.end_bus_services()
    failed = sum(1 for r in wm.results if not r["ok"])
    print(f"{len(wm.results) - failed} passed, {failed} failed")
    return 1 if failed or not wm.results else 0


if __name__ == "__main__":
    sys.exit(main())
