#!/usr/bin/python3
"""A blind student's visit to the lab board, by keyboard, with the real screen
reader Orca listening; what Orca speaks is read from its debug log. lptlab's
side (writes and reads) is played by the library probe.

Paced to Orca: every step types one key and waits until Orca has spoken what
the student must hear there before the next key, so a slow Orca is waited
for, never overtaken. A step that times out is named, with what Orca said
meanwhile, and ends the visit (the focus is then nowhere known).

Usage: orca_board.py LPTLAB_BOARD PROBE LIBRARY_DIR
Runs inside a D-Bus session and an X display with a window manager (see
run_orca_board.sh), and starts Orca with the preferences in $ORCA_PREFS and its
debug log in $ORCA_LOG.
"""
import os
import re
import subprocess
import sys
import time

from orca_session import start_orca, stop_orca

STEP_TIMEOUT = 45  # seconds Orca may take to speak after one key: a loaded machine, a sanitizer build

# The socket's pins in Tab order, with the signal each carries.
PIN_SIGNALS = ["/STROBE", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "/ACK", "BUSY", "PE", "SELECT",
               "/AUTOFD", "/ERROR", "/INIT", "/SELECT IN"] + ["GND"] * 8

passed = 0


class StepTimedOut(Exception):
    pass


def heard_in_order(lines, patterns):
    text, at = " | ".join(lines), 0
    for pattern in patterns:
        match = re.compile(pattern).search(text, at)
        if not match:
            return False
        at = match.end()
    return True


def step(transcript, what, keys, patterns):
    """Types a key (None: none; a list: those keys, where what Orca says between
    them does not matter), then waits until Orca has spoken every pattern, in order."""
    global passed
    start = len(transcript.read())
    for key in [keys] if isinstance(keys, str) else keys or []:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    end = time.time() + STEP_TIMEOUT
    while not heard_in_order(transcript.read()[start:], patterns):
        if time.time() > end:
            spoken = "".join(f"\n    Orca: {line!r}" for line in transcript.read()[start:])
            raise StepTimedOut(f"step '{what}' timed out after {STEP_TIMEOUT} s waiting for, in order: "
                               f"{patterns}{spoken}")
        time.sleep(0.05)
    passed += 1
    print(f"ok: {what}")


def level(high):
    return r"\balto\b" if high else r"\bbajo\b"


def lit(on):
    return r"\bencendido\b" if on else r"\bapagado\b"


def probe(program, library, *operations):
    return subprocess.run([program, library, *operations], env=dict(os.environ, VALMIRE_PORT="sim"),
                          capture_output=True, text=True, check=True).stdout.split()


def visit(transcript, probe_program, library):
    step(transcript, "the board is announced, a frame by its title", None,
         [r"Placa de prácticas del puerto paralelo frame"])
    step(transcript, "Tab reaches the plug list, on the LED board", "Tab",
         [r"Conectado al puerto", r"Placa de LEDs e interruptores", r"combo box"])
    step(transcript, "Tab reaches pin 1, high at reset", "Tab", [r"Pin 1, /STROBE", level(True)])
    data = 85
    probe(probe_program, library, "w", f"0x378={data}")
    for number in range(2, 26):
        signal = PIN_SIGNALS[number - 1]
        expected = [re.escape(f"Pin {number}, {signal}")]
        what = f"Tab reaches pin {number}, {signal}"
        if 2 <= number <= 9:
            high = bool(data >> (number - 2) & 1)
            expected.append(level(high))
            what += f", {'high' if high else 'low'} after writing {data}"
        step(transcript, what, "Tab", expected)
    for bit in range(7, -1, -1):
        on = bool(data >> bit & 1)
        step(transcript, f"LED D{bit} is {'lit' if on else 'dark'}", "Tab",
             [re.escape(f"LED D{bit}, pin {bit + 2}"), lit(on)])
    # Control 0xCC at reset: /STROBE and /AUTOFD (inverted, bits at 0) and /INIT high, /SELECT IN low.
    for signal, number, on in [("/STROBE", 1, True), ("/AUTOFD", 14, True), ("/INIT", 16, True),
                               ("/SELECT IN", 17, False)]:
        step(transcript, f"the {signal} LED shows its pin {'high' if on else 'low'}", "Tab",
             [re.escape(f"LED {signal}, pin {number}"), lit(on)])
    step(transcript, "Tab reaches the /ACK switch, high", "Tab",
         [r"Interruptor /ACK, pin 10 check box checked", level(True)])
    step(transcript, "Space sets it low", "space", [r"not checked"])
    step(transcript, "the arrow keys reach the next switch, high", "Right",
         [r"Interruptor BUSY, pin 11 check box checked", level(True)])
    status = probe(probe_program, library, "r", "0x379")
    if status != ["3F"]:
        raise AssertionError(f"the library reads the switch in status: {status}, expected ['3F']")
    print(f"ok: the library reads the switch in status: {status}")
    parts(transcript, library)


def example(name, library, *arguments, wait=True):
    """Runs a C example against the board, as a student does."""
    command = [os.path.join(os.environ["LPTLAB_EXAMPLES"], name), *arguments]
    env = dict(os.environ, VALMIRE_PORT="sim", LD_LIBRARY_PATH=library)
    if wait:
        return subprocess.run(command, env=env, capture_output=True, text=True, check=True, timeout=60)
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def parts(transcript, library):
    """The parts a student plugs in from the list: what they show is spoken as it changes; then an exercise."""
    step(transcript, "Alt+N goes back to the plug list", "alt+n", [r"Conectado al puerto", r"Placa de LEDs"])
    step(transcript, "the arrow keys plug in the LCD", ["Down"] * 4, [r"Pantalla LCD de 16×2"])
    example("lcd_hello", library)
    step(transcript, "Orca speaks what the LCD shows once a program has written it", None,
         [r"Línea 1: «Hola mundo»"])
    step(transcript, "the arrow keys plug in the four digits", "Up", [r"Cuatro dígitos multiplexados"])
    scan = example("show_number", library, "1234", "20000", wait=False)
    try:
        step(transcript, "Orca speaks the number the digits show while a program scans them", None,
             [r"Muestra 1234"])
    finally:
        scan.terminate()
        scan.wait()
    exercises(transcript)


def exercises(transcript):
    """A ready exercise checked from the board: the verdict is spoken when the check ends."""
    step(transcript, "Alt+E opens the exercises on their list", "alt+e",
         [r"Ejercicios de la placa", r"Contar en binario con los LED a 2 Hz"])
    step(transcript, "Alt+R reaches the program's box", "alt+r", [r"Programa:? text"])
    subprocess.run(["xdotool", "type", "--delay", "20", os.path.join(os.environ["LPTLAB_EXAMPLES"], "count_leds")],
                   check=True)
    step(transcript, "Alt+G reaches the arguments' box", "alt+g", [r"Argumentos:? text"])
    subprocess.run(["xdotool", "type", "300"], check=True)
    step(transcript, "Alt+J checks a count too fast, and Orca speaks the verdict", "alt+j",
         [r"Ejercicio no superado: 1 de 1 criterio fallido"])


def run(visit):
    """Starts Orca and the board, takes the visit, and says how it went."""
    board_program, probe_program, library = sys.argv[1:4]
    orca, transcript = start_orca(os.environ["ORCA_LOG"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    board = subprocess.Popen([board_program], env=env)
    failure = None
    try:
        visit(transcript, probe_program, library)
    except (StepTimedOut, AssertionError, subprocess.CalledProcessError, OSError) as error:
        failure = error
    finally:
        board.terminate()
        board.wait()
        stop_orca(orca)
    if failure:
        print(f"FAIL: {failure}")
    print(f"{passed} passed, {1 if failure else 0} failed")
    return 1 if failure or not passed else 0


if __name__ == "__main__":
    sys.exit(run(visit))
