#!/usr/bin/python3
"""Counts from 0 to 255 in binary on the eight LEDs of the data pins.

Run:  python3 count_leds.py [PAUSE_MS]   (pause between numbers, 0 to 10000 ms, default 100)

With the lab board lptlab-board running, the LEDs light on it; on a lab PC,
on the real port (your user must be in group lp)."""
import sys
import time

import valmire

try:
    pause = int(sys.argv[1]) / 1000 if len(sys.argv) > 1 else 0.1
    if not 0 <= pause <= 10:
        raise ValueError
except ValueError:
    print(f"La pausa debe ser de 0 a 10000 ms, no «{sys.argv[1]}».", file=sys.stderr)
    sys.exit(2)

# The first parallel port's base address (0 when the PC has none).
base = valmire.lpt1_base()
if base == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port(base)
print(f"Contando de 0 a 255 en los LED de datos del puerto {base:X}...", flush=True)

for n in range(256):
    port.data = n  # the data register is at the base
    time.sleep(pause)
print(f"Hecho: los LED muestran {port.data} (todos encendidos).")
