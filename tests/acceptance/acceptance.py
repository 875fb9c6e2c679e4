#!/usr/bin/python3
"""Drives the real lptlab only through AT-SPI, as a screen reader would, on
the library's simulated port (base 0x378).

Usage: acceptance.py PROGRAM [--smoke]
  --smoke  only read the addresses and exit with "Salir"

Runs inside a D-Bus session and an X display with a window manager (see
run_acceptance.sh). Prints one line per check and "N passed, N failed".
"""
import os
import subprocess
import sys
import time

import pyatspi

WAIT = 15  # seconds any one thing may take to appear

passed = 0
failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok: {what}")
    else:
        failed += 1
        print(f"FAIL: {what} {detail}")


def wait_for(what, probe, timeout=WAIT):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise TimeoutError(f"gave up waiting for {what}")


def find(root, name, role=None):
    if root is None:
        return None
    if root.name == name and (role is None or root.getRoleName() == role):
        return root
    for child in root:
        hit = find(child, name, role)
        if hit is not None:
            return hit
    return None


def application(pid):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_for("the program on the accessibility bus", probe)


def window(app, name, role):
    return wait_for(f"window {name!r}", lambda: next((w for w in app if w.name == name and w.getRoleName() == role), None))


def press(root, name):
    button = wait_for(f"button {name!r}", lambda: find(root, name, "push button"))
    actions = button.queryAction()
    actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))


def value(root, name):
    box = wait_for(f"box {name!r}", lambda: find(root, name, "text"))
    return box.queryText().getText(0, -1)


def find_all(root, predicate):
    found = [root] if predicate(root) else []
    for child in root:
        if child is not None:
            found += find_all(child, predicate)
    return found


def expect_values(root, names, expected, what):
    try:
        wait_for(what, lambda: [value(root, n) for n in names] == expected, timeout=5)
        check(what, True)
    except TimeoutError:
        check(what, False, f"shown {[value(root, n) for n in names]}, expected {expected}")


ADDRESSES = ["Dirección base LPT1", "Dirección del registro de control", "Dirección del registro de estado"]
DATA = ["Dato LPT", "Dato de control", "Dato de estado"]


def visit(app):
    main = window(app, "Departamento Orvandel", "frame")
    expect_values(main, ADDRESSES, ["378", "37A", "379"], "the detected addresses are shown")
    if "--smoke" in sys.argv:
        return

    press(main, "Leer")
    expect_values(main, DATA, ["0", "CC", "7F"], "Leer shows the three registers")

    press(main, "Escribir")
    prompt = window(app, "Escritura byte de datos", "dialog")
    entry = wait_for("the prompt's entry", lambda: find(prompt, "Teclea un valor entre 0 y 255 - si no está en el rango se genera una excepcion-.", "text"))
    try:  # the entry is filled once the prompt is in front
        wait_for("the prompt's 0", lambda: entry.queryText().getText(0, -1) == "0", timeout=5)
        check("the prompt offers 0", True)
    except TimeoutError:
        check("the prompt offers 0", False, entry.queryText().getText(0, -1))
    entry.queryEditableText().setTextContents("85")
    press(prompt, "OK")
    expect_values(main, ["Dato LPT"], ["55"], "writing 85 shows 55 in the data box")

    press(main, "Opciones")
    options = window(app, "Opciones", "dialog")
    choice = wait_for("the base list", lambda: find(options, "0x378", "combo box"))
    labels = [target.name for relation in choice.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    check("the base list is labelled by its caption", "Direccion base LPT1 :" in labels, labels)

    strip = find(options, "Páginas de opciones", "page tab list")
    check("the tab strip is named", strip is not None)
    if strip is not None:
        def selected_tabs():
            return [tab.name for tab in strip if tab.getState().contains(pyatspi.STATE_SELECTED)]
        check("the first tab is selected", selected_tabs() == ["Puerto LPT"], selected_tabs())
        tab = find(strip, "Estado", "page tab")
        actions = tab.queryAction()
        actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))
        try:
            wait_for("the status tab selected", lambda: selected_tabs() == ["Estado"], timeout=5)
            check("choosing a tab selects it, and only it", True)
        except TimeoutError:
            check("choosing a tab selects it, and only it", False, selected_tabs())
        page = find(options, "BITS puerto estado", "panel")
        check("the shown page is visible and showing", page is not None
              and page.getState().contains(pyatspi.STATE_VISIBLE) and page.getState().contains(pyatspi.STATE_SHOWING))
        status = value(options, "Contenido del registro de estado")
        check("the status page's binary text is readable", status == "1111111", status)
        tab = find(strip, "Puerto LPT", "page tab")
        actions = tab.queryAction()
        actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))
        wait_for("the first page again", lambda: selected_tabs() == ["Puerto LPT"], timeout=5)

    # Drawn lines and rectangles say nothing: no object is named after their page.
    echoes = find_all(options, lambda o: o.name in ("BITS puerto control", "BITS puerto estado")
                      and o.getRoleName() != "panel")
    check("the drawn lines and rectangles are silent", not echoes, [o.getRoleName() for o in echoes])
    # Choose the next entry with the keyboard, as a blind student would: Tab
    # to the list, then Down.
    for _ in range(8):
        if choice.getState().contains(pyatspi.STATE_FOCUSED):
            break
        pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
        time.sleep(0.2)
    check("Tab reaches the base list", choice.getState().contains(pyatspi.STATE_FOCUSED))
    pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
    wait_for("0x278 chosen", lambda: find(options, "0x278", "combo box"))
    press(options, "OK")
    expect_values(main, ADDRESSES, ["278", "27A", "279"], "back in the main window, the addresses are 278, 27A, 279")

    press(main, "Leer")
    expect_values(main, DATA, ["FF", "FF", "FF"], "reads now go to 0x278, where nothing answers")


def main():
    program = os.path.abspath(sys.argv[1])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
        env.pop(name, None)
    process = subprocess.Popen([program], env=env)
    try:
        app = application(process.pid)
        visit(app)
        press(window(app, "Departamento Orvandel", "frame"), "Salir")
        status = process.wait(timeout=WAIT)
        check("Salir ends the program with status 0", status == 0, f"status {status}")
    except TimeoutError as error:
        check(str(error), False)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
