#!/usr/bin/python3
"""The board's exercises window driven only through AT-SPI, as a screen
reader user drives it: opened from the board's button, the first ready
exercise (the binary count) checked with the count example run too fast,
the verdict shown as a notification (what Orca reads at once), the report
readable as text, and the analyser's cursors on the value held too short.

Usage: exercise_view.py LPTLAB_BOARD COUNT_LEDS
Runs inside a D-Bus session and an X display with a window manager, with a
runtime folder of its own (see run_exercise_view.sh).
"""
import os
import subprocess
import sys

import acceptance as at

BOARD_TITLE = "Placa de prácticas del puerto paralelo"
VERDICT = "Ejercicio no superado: 1 de 1 criterio fallido."


def visit(board_app, count_leds):
    board = at.wait_for("the board's window", lambda: next((w for w in board_app if w.name == BOARD_TITLE), None))
    at.press(board, "Ejercicios: comprobar un programa")
    view = at.window(board_app, "Ejercicios de la placa", "frame")
    exercises = at.wait_for("the ready exercises", lambda: at.find(view, "Ejercicios preparados", "list"))
    titles = [item.name for item in exercises if item is not None]
    at.check("the ready exercises are listed by title", "Contar en binario con los LED a 2 Hz" in titles, f"{titles}")
    statement = at.value(view, "Enunciado del ejercicio")
    at.check("the first one's statement is shown", "Contar en binario" in statement, repr(statement))

    at.wait_for("the program's box", lambda: at.find(view, "Programa que se comprueba", "text")).queryEditableText().setTextContents(count_leds)
    at.wait_for("the arguments' box", lambda: at.find(view, "Argumentos del programa", "text")).queryEditableText().setTextContents("300")
    at.press(view, "Ejecutar y comprobar")
    try:
        at.wait_for("the verdict's notification", lambda: at.find(view, VERDICT, "notification"), timeout=60)
        at.check("the verdict is a notification a screen reader reads", True)
    except TimeoutError:
        at.check("the verdict is a notification a screen reader reads", False)
    report = at.value(view, "Informe de la comprobación")
    at.check("the report names the failed criterion first", report.startswith(VERDICT + "\nFalla el criterio 1: "), repr(report[:200]))
    at.check("the report holds the checker's line", "MAL   1. D0-D7 = 0x0" in report and "durante 3" in report, repr(report))
    analyser = at.window(board_app, "Analizador lógico de la placa", "frame")
    cursors = at.find_all(analyser, lambda node: node is not None and node.name.startswith("Cursor A: "))
    names = [node.name for node in cursors]
    at.check("the analyser's cursors read the value held 300 ms", any(" De A a B: 30" in n or " De A a B: 29" in n for n in names), f"{names}")


def main():
    board_program, count_leds = (os.path.abspath(p) for p in sys.argv[1:3])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
        env.pop(name, None)
    board = subprocess.Popen([board_program], env=env)
    try:
        visit(at.application(board.pid), count_leds)
    except TimeoutError as error:
        at.check(str(error), False)
    finally:
        if board.poll() is None:
            board.terminate()
            board.wait()
    print(f"{at.passed} passed, {at.failed} failed")
    return 1 if at.failed or not at.passed else 0


if __name__ == "__main__":
    sys.exit(main())
