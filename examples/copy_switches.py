#!/usr/bin/python3
"""Copies the five status switches to the data LEDs until Ctrl+C.

Run:  python3 copy_switches.py

The status register (base + 1) holds the five input pins in bits 3-7:
  bit 3 /ERROR (pin 15), bit 4 SELECT (pin 13), bit 5 PE (pin 12),
  bit 6 /ACK (pin 10), bit 7 BUSY (pin 11), which the port inverts.
Each LED D0-D4 shows its switch's level: lit for a switch at 1 (high)."""
import sys
import time

import valmire

if valmire.lpt1_base() == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port()
print(f"Copiando los interruptores de estado a los LED de datos del puerto {port.base:X}. "
      "Ctrl+C para terminar.", flush=True)
try:
    while True:
        levels = ((port.status ^ 0x80) >> 3) & 0x1F  # undo BUSY's inversion, bits 3-7 to 0-4
        port.data = levels
        time.sleep(0.01)  # 10 ms: fast enough for a hand on a switch
except KeyboardInterrupt:
    print("\nFin: los LED se quedan como estaban.")
