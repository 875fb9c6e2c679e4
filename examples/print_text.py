#!/usr/bin/python3
"""Prints a line of text on a printer on the parallel port, byte by byte,
with the whole printer handshake (Centronics):
  1. wait while the printer says BUSY (pin 11 high);
  2. put the byte on the data pins D0-D7 (pins 2-9);
  3. pulse /STROBE (pin 1) low, then high again; the port's own access
     time (about 1 µs) keeps the data steady before, during and after the
     pulse, as the printer needs (0.5 µs each);
  4. wait for the printer's answer: /ACK (pin 10) pulsed low, or BUSY low.
Then CR and LF: back to the line's start, and on to the next line.

The text goes as ISO 8859-1 (Latin-1), the printer's character table, so
that "año" prints with its ñ; a letter outside it prints as "?".

Run:  python3 print_text.py [TEXT...]   (default "Hola, mundo")

On the lab board, plug in the printer (lptlab-board --plug printer, or
"Impresora" on the board): the page shows the line. Tick "Sin papel" to
see the program wait, then give up.
Exit status 0: printed; 1: the printer stayed busy or has no paper."""
import sys
import time

import valmire

TIME_OUT = 2.0  # seconds


def wait_ready(port):
    """Waits while the printer is busy; False when it stays busy too long."""
    deadline = time.monotonic() + TIME_OUT
    while port.getInBusy():
        if time.monotonic() > deadline:
            return False
    return True


def send(port, byte):
    """Sends one byte; False when the printer was never ready for it."""
    if not wait_ready(port):
        return False
    port.data = byte
    # The pins by name and level: the module undoes the port's inversions.
    port.setDataStrobe(False)  # /STROBE low
    port.setDataStrobe(True)   # /STROBE high again
    # The answer: /ACK's pulse is short (5 µs on the lab board's printer),
    # so BUSY going low is the sign a program that polls is sure to see.
    deadline = time.monotonic() + TIME_OUT
    while port.getInAcknowledge() and port.getInBusy():
        if time.monotonic() > deadline:
            return False
    return True


line = " ".join(sys.argv[1:]) if len(sys.argv) > 1 else "Hola, mundo"
if valmire.lpt1_base() == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port()

sent = 0
for byte in line.encode("latin-1", errors="replace") + b"\r\n":
    if not send(port, byte):
        if port.getInPaperOut():
            print(f"La impresora no tiene papel (PE alto): se imprimieron {sent} caracteres.")
        else:
            print(f"La impresora sigue ocupada (BUSY) tras {TIME_OUT * 1000:.0f} ms: "
                  f"se imprimieron {sent} caracteres.")
        sys.exit(1)
    sent += 1
print(f"Impreso por el puerto {port.base:X}: «{line}» ({len(line)} caracteres, más CR y LF).")
