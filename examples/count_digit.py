#!/usr/bin/python3
"""Counts from 0 to 9 on a seven-segment digit.

Run:  python3 count_digit.py [PAUSE_MS]   (pause between numbers, 0 to 10000 ms, default 500)

Wiring (a common-cathode digit, "Un dígito de siete segmentos" on the lab
board, lptlab-board --plug digit): segments a to g on D0 to D6 (pins 2 to
8), the point on D7 (pin 9), each through its resistor; the common cathode
to ground (pins 18 to 25). A segment lights while its data bit is 1:

     aaa         bit:  7  6  5  4  3  2  1  0
    f   b        seg: dp  g  f  e  d  c  b  a
     ggg
    e   c
     ddd  dp
"""
import sys
import time

import valmire

# The segments of 0 to 9, bit 0 segment a ... bit 6 segment g.
DIGIT_SEGMENTS = [
    0x3F,  # 0: a b c d e f
    0x06,  # 1: b c
    0x5B,  # 2: a b d e g
    0x4F,  # 3: a b c d g
    0x66,  # 4: b c f g
    0x6D,  # 5: a c d f g
    0x7D,  # 6: a c d e f g
    0x07,  # 7: a b c
    0x7F,  # 8: all seven
    0x6F,  # 9: a b c d f g
]

try:
    pause = int(sys.argv[1]) / 1000 if len(sys.argv) > 1 else 0.5
    if not 0 <= pause <= 10:
        raise ValueError
except ValueError:
    print(f"La pausa debe ser de 0 a 10000 ms, no «{sys.argv[1]}».", file=sys.stderr)
    sys.exit(2)

base = valmire.lpt1_base()
if base == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port(base)
print(f"Contando de 0 a 9 en el dígito del puerto {base:X}...", flush=True)

for n in range(10):
    port.data = DIGIT_SEGMENTS[n]  # the segments are the data register
    time.sleep(pause)
print("Hecho: el dígito muestra el 9.")
