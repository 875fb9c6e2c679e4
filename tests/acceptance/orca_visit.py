#!/usr/bin/python3
"""A blind student's visit to lptlab, by keyboard, with the real screen reader
Orca listening; what Orca speaks is read from its debug log (the transcript).

Usage: orca_visit.py PROGRAM ORCA_LOG

Runs inside a D-Bus session and an X display with a window manager, with Orca
already started and writing ORCA_LOG (see run_orca_visit.sh). The program runs
on the library's simulated port (base 0x378: data 0, control CC, status 7F).

Each step first waits until the focus is where its keys must land (read
from the accessibility bus, not assumed from the steps before), brings it
there when an earlier step left it elsewhere (Escape out of a dialog of the
program's that is in the way, then the control itself), and types nothing
when it cannot: one failed step never sends the next one's keys into the
wrong window. It then types its keys and waits until Orca has spoken what
the student must hear there, in that order (or, where Orca's order depends on
timing, in any order), among what it spoke since the keys.
Prints one line per step, the transcript of a failed step, and
"N passed, N failed".
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

from orca_session import start_orca, stop_orca

WAIT = 15  # seconds Orca may take to speak after a key (a loaded machine is slow)
SETTLE = 0.6  # seconds to listen for repeats after what was expected came


passed = 0
failed = 0
program_pid = None
MAIN = "Departamento Orvandel"


def said(lines):
    """What Orca spoke, one utterance after the other (it often pauses
    between a control's name and its value)."""
    return " | ".join(lines)


def heard_in_order(lines, patterns):
    """True when the patterns match what was spoken, each after the previous one."""
    text, at = said(lines), 0
    for pattern in patterns:
        match = re.compile(pattern).search(text, at)
        if not match:
            return False
        at = match.end()
    return True


def heard_all(lines, patterns):
    """True when every pattern matches what was spoken, in whatever order."""
    text = said(lines)
    return all(re.search(pattern, text) for pattern in patterns)


def program_windows():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == program_pid:
            return [window for window in app if window is not None]
    return []


def descendant(node, wanted):
    if wanted(node):
        return node
    for child in node:
        if child is not None:
            hit = descendant(child, wanted)
            if hit is not None:
                return hit
    return None


def collect_focused(node, found):
    state = node.getState()
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    if state.contains(pyatspi.STATE_FOCUSED):
        found.append(node)
    for child in node:
        if child is not None:
            collect_focused(child, found)


def described(node):
    return f"{node.name} {node.getRoleName()}"


def focused():
    """The program's window holding the focus, and its control with the focus
    ("name role"); (None, None) when none of its windows has it."""
    try:
        for window in program_windows():
            # A combo box's closed list keeps its entry's focused state, also
            # on a page no longer shown: only what shows counts, and a list
            # entry only when nothing else has the focus.
            controls = []
            collect_focused(window, controls)
            controls.sort(key=lambda n: n.getRoleName() == "list item")
            if controls:
                return window.name, described(controls[0])
    except Exception:  # windows and accessibles come and go under us
        pass
    return None, None


def focus_is(window, control):
    at_window, at_control = focused()
    return (at_window is not None and (window is None or re.search(window, at_window))
            and (control is None or re.search(control, at_control)))


def wait_until(probe, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if probe():
            return True
        time.sleep(0.2)
    return probe()


def bring_focus(window, control):
    """Where an earlier step left the focus elsewhere: out of the program's
    dialogs that are in the way, then onto the control itself."""
    for _ in range(2):
        at_window, _control = focused()
        if at_window in (None, MAIN) or window is None or re.search(window, at_window):
            break
        key("Escape")
        wait_until(lambda: focused()[0] != at_window, 3)
    if control is None:
        return
    try:
        for candidate in program_windows():
            if window is not None and not re.search(window, candidate.name):
                continue
            target = descendant(candidate, lambda n: re.search(control, described(n))
                                and n.getState().contains(pyatspi.STATE_SHOWING))
            if target is not None:
                target.queryComponent().grabFocus()
                return
    except Exception:
        pass


def key(*keys):
    for k in keys:
        subprocess.run(["xdotool", "key", "--clearmodifiers", k], check=True)
        time.sleep(0.25)


def step(transcript, what, keys, patterns, once=(), absent=(), timeout=WAIT, window=None, focus=None,
         any_order=False):
    """Once the focus is in the window and on the control named (regular
    expressions on the window's title and on the control's "name role"),
    types keys, then checks that Orca speaks every pattern in order (any_order:
    each of them); each pattern in once is spoken exactly once, and none in
    absent is spoken."""
    global passed, failed
    if (window or focus) and not wait_until(lambda: focus_is(window, focus), timeout):
        bring_focus(window, focus)
        if not wait_until(lambda: focus_is(window, focus), 5):
            failed += 1
            at_window, at_control = focused()
            print(f"FAIL: {what}: the focus is not where the keys must go ({window!r}, {focus!r}) "
                  f"but on {at_control!r} in {at_window!r}: keys not typed")
            return
    heard = heard_all if any_order else heard_in_order
    start = len(transcript.read())
    key(*keys)
    end = time.time() + timeout
    while time.time() < end and not heard(transcript.read()[start:], patterns):
        time.sleep(0.1)
    time.sleep(SETTLE)
    spoken = transcript.read()[start:]
    problems = []
    if not heard(spoken, patterns):
        problems.append(f"expected{'' if any_order else ', in order'}: {patterns}")
    for pattern in once:
        count = len(re.findall(pattern, said(spoken)))
        if count != 1:
            problems.append(f"{pattern!r} spoken {count} times")
    for pattern in absent:
        if re.search(pattern, said(spoken)):
            problems.append(f"{pattern!r} should not be spoken")
    if problems:
        failed += 1
        print(f"FAIL: {what}: {'; '.join(problems)}")
        for line in spoken:
            print(f"    Orca: {line!r}")
    else:
        passed += 1
        print(f"ok: {what}")
        for line in spoken:
            print(f"    Orca: {line!r}")


def visit(transcript):
    main = r"Departamento Orvandel frame"
    step(transcript, "the main window is announced with its role", [], [main, r"Leer push button"])

    # Tab order: the address boxes, the value boxes, then the four buttons.
    before = "Leer"
    for name, value in [("Escribir", None), ("Opciones", None), ("Salir", None),
                        ("Dirección base LPT1", "378"), ("Dirección del registro de control", "37A"),
                        ("Dirección del registro de estado", "379"),
                        ("Dato LPT", "00"), ("Dato de control", "00"), ("Dato de estado", "00"),
                        ("Leer", None)]:
        heard = rf"{name} push button" if value is None else rf"{name}.*\b{value}\b"
        step(transcript, f"Tab reaches {name}", ["Tab"], [heard], window=MAIN, focus=rf"^{before} ")
        before = name

    # Where am I (keypad Enter) on a box, then Orca's read title (Insert+keypad Enter).
    step(transcript, "where am I reads the box with its value", ["shift+Tab", "KP_Enter"],
         [r"Dato de estado read only text\W+00\W*$"], window=MAIN, focus=r"^Leer ")
    step(transcript, "read title says the main window's title", ["Insert+KP_Enter"], [r"Departamento Orvandel"],
         window=MAIN, focus=r"^Dato de estado ")
    step(transcript, "Tab back to Leer", ["Tab"], [r"Leer push button"], window=MAIN, focus=r"^Dato de estado ")

    values = [r"Dato LPT\W+0\b", r"Dato de control\W+CC\b", r"Dato de estado\W+7F\b"]
    step(transcript, "Leer speaks the three new values", ["alt+l"], values, once=values, window=MAIN, focus=r"^Leer ")
    # Flat review (keypad, Orca's desktop layout): the line with the focus,
    # then the lines above it, each caption with its box. The order Orca
    # speaks them in depends on how busy it is: each must be spoken, each
    # caption with its box.
    step(transcript, "flat review reads each box beside its caption", ["KP_Up"] + ["KP_Home"] * 4,
         [r"Leer Escribir Opciones Salir", r"Estado: 379 ESTADO 7F", r"Control: 37A",
          r"Direccion hexadecimal de registros CONTROL CC", r"LPT 1: 378 LPT\s+0\b"],
         window=MAIN, focus=r"^Leer ", any_order=True)

    step(transcript, "the write prompt speaks its title, then its message and entry", ["alt+e"],
         [r"Escritura byte de datos dialog", r"Teclea un valor entre 0 y 255 .* text", r"\b0\b"],
         window=MAIN, focus=r"^Leer ")
    written = [r"Dato LPT\W+55\b", r"Dato de control\W+CC\b", r"Dato de estado\W+7F\b"]
    step(transcript, "after writing 85, the three new values", ["8", "5", "Return"],
         [main] + written, once=written, window=r"^Escritura byte de datos$", focus=r" text$")

    # The prompt was opened from Leer by its shortcut, and gives the focus
    # back there: two Tabs to Opciones.
    step(transcript, "Tab to Opciones", ["Tab", "Tab"], [r"Opciones push button"], window=MAIN, focus=r"^Leer ")
    step(transcript, "the options dialog opens on its first tab",
         ["space"], [r"Opciones dialog", r"Puerto LPT page tab.*Set Options for Default LPT Port Assignment"],
         window=MAIN, focus=r"^Opciones push button")
    options = r"^Opciones$"
    step(transcript, "Tab reaches the base list, labelled by its caption",
         ["Tab"], [r"Direccion base LPT1 : combo box\W+0x378"], window=options, focus=r"page tab$")
    step(transcript, "Down chooses the next base", ["Down"], [r"0x278"], once=[r"0x278"],
         window=options, focus=r"combo box$")
    step(transcript, "Alt+Down opens the list", ["alt+Down"], [r"List with 3 items"], window=options, focus=r"combo box$")
    step(transcript, "Down in the open list reads the next entry", ["Down"], [r"0x3BC"])
    step(transcript, "Esc closes the list, which keeps its entry", ["Escape"],
         [r"Direccion base LPT1 : combo box\W+0x278"])

    step(transcript, "Ctrl+Tab shows the control page", ["ctrl+Tab"],
         [r"Control\s+page tab.*Set Options for Control Register Bits"], window=options, focus=r"combo box$")
    # The control register reads CC when the dialog opens: bits 2 and 3 set.
    before = r"page tab"
    for bit, state in [(5, "not checked"), (4, "not checked"), (3, "checked"), (2, "checked"),
                       (1, "not checked"), (0, "not checked")]:
        step(transcript, f"Tab reaches control bit {bit}, {state}", ["Tab"],
             [rf"Bit {bit} de control check box {state}"], window=options, focus=before)
        before = rf"^Bit {bit} de control "

    step(transcript, "Ctrl+Tab shows the status page", ["ctrl+Tab"],
         [r"Estado page tab.*Set Options for Status Register Bits"], window=options, focus=before)
    step(transcript, "Tab reaches the status byte in binary", ["Tab"],
         # Orca says a run of more than 4 equal characters as their count.
         [r"Contenido del registro de estado.*(\b1111111\b|\b7 1 characters)"], window=options, focus=r"page tab")
    step(transcript, "Ctrl+Shift+Tab goes back to the control page", ["ctrl+shift+Tab"],
         [r"Control\s+page tab"], window=options, focus=r"^Contenido del registro de estado")

    addresses = [r"Dirección base LPT1\W+278\b", r"Dirección del registro de control\W+27A\b",
                 r"Dirección del registro de estado\W+279\b"]
    step(transcript, "back in the main window, the new addresses", ["Escape"],
         [main] + addresses, once=addresses, window=options)


def main():
    global failed, program_pid
    program = sys.argv[1]
    orca, transcript = start_orca(os.environ["ORCA_LOG"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", VALMIRE_PORT="sim")
    # In a sanitizer build: the toolkit keeps a copy of each key event until the
    # screen reader has seen it, and never frees those still waiting when the
    # program ends (the releases of Alt+S). That is the toolkit's leak, not the
    # program's, whose leaks the other tests look for.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        env.pop(name, None)
    process = subprocess.Popen([program], env=env)
    program_pid = process.pid
    try:
        visit(transcript)
        step(transcript, "Salir ends the program", ["alt+s"], [], window=MAIN)
        status = process.wait(timeout=10)
        if status != 0:
            failed += 1
            print(f"FAIL: the program ended with status {status}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        stop_orca(orca)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
