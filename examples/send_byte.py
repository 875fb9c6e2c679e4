#!/usr/bin/python3
"""Sends one byte with the printer handshake (Centronics):
  1. put the byte on the data pins;
  2. pulse /STROBE (pin 1) low: control bit 0 at 1, then back at 0;
  3. wait while the printer says BUSY (pin 11 high), at most 1 second.

Run:  python3 send_byte.py [BYTE]   (0 to 255, 0x41 or 65; default 0x41, "A")

On the lab board, BUSY is a switch: set it low (0) for a printer that is
ready, leave it high to see the time-out. Exit status 0: the printer took
the byte; 1: it stayed busy; 2: a wrong argument."""
import sys
import time

import valmire

TIME_OUT = 1.0  # seconds

try:
    byte = int(sys.argv[1], 0) if len(sys.argv) > 1 else 0x41
    if not 0 <= byte <= 255:
        raise ValueError
except ValueError:
    print(f"El dato debe ser un número de 0 a 255 (por ejemplo 65 o 0x41), no «{sys.argv[1]}».",
          file=sys.stderr)
    sys.exit(2)

if valmire.lpt1_base() == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port()

port.data = byte
# The pins by name and level: the module undoes the port's inversions
# (control bit 0 at 1 makes /STROBE low; status bit 7 at 0 means BUSY high).
port.setDataStrobe(False)  # /STROBE low
port.setDataStrobe(True)   # /STROBE high again

deadline = time.monotonic() + TIME_OUT
while port.getInBusy():
    if time.monotonic() > deadline:
        print(f"La impresora sigue ocupada (BUSY) tras {TIME_OUT * 1000:.0f} ms: "
              f"no se sabe si tomó el dato {byte:02X}.")
        sys.exit(1)
    time.sleep(0.001)
print(f"Dato {byte:02X} enviado por el puerto {port.base:X}.")
