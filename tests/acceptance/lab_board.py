#!/usr/bin/python3
"""The lab board beside lptlab, both driven only through AT-SPI: the board's
window is a frame named by its title, neither program tells a screen reader
where its files lie, a switch set on the board is what lptlab's Leer shows
in the status box, and a byte written from lptlab lights the board's LEDs.

Usage: lab_board.py LPTLAB LPTLAB_BOARD
Runs inside a D-Bus session and an X display with a window manager, with a
runtime folder of its own (see run_lab_board.sh).
"""
import os
import subprocess
import sys

import acceptance as at

BOARD_TITLE = "Placa de prácticas del puerto paralelo"
PROMPT = "Teclea un valor entre 0 y 255 - si no está en el rango se genera una excepcion-."


def described(root, name, role=None):
    return at.wait_for(f"{name!r}", lambda: at.find(root, name, role)).description


def expect_description(root, name, expected, what):
    try:
        at.wait_for(what, lambda: at.find(root, name).description == expected, timeout=5)
        at.check(what, True)
    except TimeoutError:
        at.check(what, False, f"{name!r} says {described(root, name)!r}, expected {expected!r}")


def toggle(root, name):
    switch = at.wait_for(f"switch {name!r}", lambda: at.find(root, name, "check box"))
    actions = switch.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(next(i for i, n in enumerate(names) if n in ("Toggle", "Press")))


def texts(node):
    """Every accessible name and description from node down."""
    found = [node.name, node.description]
    for child in node:
        if child is not None:
            found += texts(child)
    return found


def no_paths(app, folder, what):
    """No name or description in the application (itself included) names the folder of its program."""
    leaks = [text for text in texts(app) if folder in text]
    at.check(f"no accessible text of {what} names {folder}", not leaks, f"found {leaks}")


def visit(board_app, lptlab_app, folders):
    board = at.wait_for("the board's window", lambda: next((w for w in board_app if w.name == BOARD_TITLE), None))
    at.check("the board's window is a frame named by its title", board.getRoleName() == "frame",
             f"its role is {board.getRoleName()!r}")
    main = at.window(lptlab_app, "Departamento Orvandel", "frame")
    no_paths(board_app, folders[1], "the board")
    no_paths(lptlab_app, folders[0], "lptlab")

    at.press(main, "Leer")
    at.expect_values(main, at.DATA, ["0", "CC", "7F"], "with every switch high, status reads 7F")

    toggle(board, "Interruptor /ACK, pin 10")
    expect_description(board, "Interruptor /ACK, pin 10", "bajo", "the /ACK switch is set low")
    expect_description(board, "Pin 10, /ACK", "bajo", "pin 10 shows low")
    at.press(main, "Leer")
    at.expect_values(main, ["Dato de estado"], ["3F"], "Leer shows the switch in the status register")

    at.press(main, "Escribir")
    prompt = at.window(lptlab_app, "Escritura byte de datos", "dialog")
    entry = at.wait_for("the prompt's entry", lambda: at.find(prompt, PROMPT, "text"))
    entry.queryEditableText().setTextContents("85")
    at.press(prompt, "OK")
    at.expect_values(main, ["Dato LPT"], ["55"], "writing 85 shows 55 in the data box")
    for bit in range(8):
        lit = "encendido" if bit % 2 == 0 else "apagado"
        expect_description(board, f"LED D{bit}, pin {bit + 2}", lit, f"LED D{bit} is {lit}")


def main():
    lptlab_program, board_program = (os.path.abspath(p) for p in sys.argv[1:3])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
        env.pop(name, None)
    board = subprocess.Popen([board_program], env=env)
    lptlab = None
    try:
        board_app = at.application(board.pid)
        lptlab = subprocess.Popen([lptlab_program], env=env)
        visit(board_app, at.application(lptlab.pid), [os.path.dirname(lptlab_program), os.path.dirname(board_program)])
    except TimeoutError as error:
        at.check(str(error), False)
    finally:
        for process in (lptlab, board):
            if process and process.poll() is None:
                process.terminate()
                process.wait()
    print(f"{at.passed} passed, {at.failed} failed")
    return 1 if at.failed or not at.passed else 0


if __name__ == "__main__":
    sys.exit(main())
