#!/usr/bin/python3
"""Turns a stepper motor (28BYJ-48 on its ULN2003 driver board) one turn to
the right and one to the left, in half steps.

Wiring: IN1-IN4 of the driver board on D0-D3 (pins 2-5), its ground on a
ground pin (18-25); the motor's 5 V from its own supply, never the port.
A coil is energised while its pin is high. Half steps energise one coil,
then two, then the next alone: IN1, IN1+IN2, IN2, IN2+IN3 ... 8 patterns.
The gearbox makes 4096 half steps a turn of the shaft.

Run:  python3 step_motor.py [PAUSE_MS [HALF_STEPS]]
      PAUSE_MS between half steps, 0.1 to 1000 (default 2); HALF_STEPS
      each way, 1 to 100000 (default 4096, a turn).

The motor follows at most 600 steps a second from standstill (1.7 ms
apart): try a pause of 0.5 and watch the board report lost steps.
Exit status 0: done; 1: no port; 2: a wrong argument."""
import sys
import time

import valmire

# The coils on in each half step, D0 = IN1 ... D3 = IN4.
HALF_STEPS = [0x01, 0x03, 0x02, 0x06, 0x04, 0x0C, 0x08, 0x09]


def argument(index, default, least, most, whole, what):
    if len(sys.argv) <= index:
        return default
    try:
        value = float(sys.argv[index])
        if not least <= value <= most or (whole and value != int(value)):
            raise ValueError
    except ValueError:
        print(f"{what}, no «{sys.argv[index]}».", file=sys.stderr)
        sys.exit(2)
    return value


pause_ms = argument(1, 2.0, 0.1, 1000, False, "La pausa debe ser de 0.1 a 1000 ms")
count = int(argument(2, 4096, 1, 100000, True, "Los medios pasos deben ser un número entero de 1 a 100000"))

if valmire.lpt1_base() == 0:
    print("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.", file=sys.stderr)
    sys.exit(1)
port = valmire.Port()
pause = pause_ms / 1000

# Energise IN1: the rotor settles on it before the first step.
port.data = HALF_STEPS[0]
time.sleep(pause)

print(f"A la derecha: {count} medios pasos, {pause_ms:.1f} ms entre uno y otro...", flush=True)
at = 0
for _ in range(count):
    at = (at + 1) % 8  # forward through the sequence: clockwise
    port.data = HALF_STEPS[at]
    time.sleep(pause)
print(f"A la izquierda: {count} medios pasos...", flush=True)
for _ in range(count):
    at = (at - 1) % 8  # backwards: counterclockwise
    port.data = HALF_STEPS[at]
    time.sleep(pause)
# No current left in the coils: they would only warm up.
port.data = 0
print("Hecho: el eje ha vuelto a donde estaba.")
