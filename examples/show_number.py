#!/usr/bin/python3
"""Shows a number on four multiplexed seven-segment digits for a while.

Run:  python3 show_number.py NUMBER [TIME_MS]   (NUMBER 0 to 9999; TIME_MS 0 to 600000, default 5000)

Wiring ("Cuatro dígitos multiplexados" on the lab board, lptlab-board --plug
digits): the segments a to g and the point on D0 to D7 (pins 2 to 9), shared
by the four digits, as on a single digit (see count_digit.py). Each digit's
common cathode goes to ground through a transistor whose base is a control
pin: the digit lights while that PIN is high. The port inverts /STROBE,
/AUTOFD and /SELECT IN, so their control bits are 0 to make the pin high;
/INIT is not inverted:

  digit  pin  signal      pin high when   control to light it alone
  1      1    /STROBE     bit 0 = 0       0x0A
  2      14   /AUTOFD     bit 1 = 0       0x09
  3      16   /INIT       bit 2 = 1       0x0F
  4      17   /SELECT IN  bit 3 = 0       0x03
  none                                    0x0B

Only one digit is lit at a time; lit in turn fast enough (every digit at
least 50 times a second) the eye sees all four at once. The order matters:
turn the digit off, change the segments, then turn the next one on;
otherwise a digit shows, for a moment, the segments of its neighbour (a
"ghost")."""
import sys
import time

import valmire

# The segments of 0 to 9, bit 0 segment a ... bit 6 segment g.
DIGIT_SEGMENTS = [0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F]
# The control byte that lights each digit alone, and none.
DIGIT_ON = [0x0A, 0x09, 0x0F, 0x03]
ALL_OFF = 0x0B
# Each digit lit 3 ms: a round of four takes 12 ms, so every digit lights
# 83 times a second, above the 50 the eye needs to see it steady.
DIGIT_TIME = 0.003


def whole_number(text, low, high, what):
    """The number in text, from low to high, or the program ends saying why."""
    try:
        value = int(text)
        if low <= value <= high and text.strip() == text:
            return value
    except ValueError:
        pass
    print(f"{what} debe ser de {low} a {high}, no «{text}».", file=sys.stderr)
    sys.exit(2)


if not 2 <= len(sys.argv) <= 3:
    print("Uso: show_number.py NÚMERO [TIEMPO_MS]   (NÚMERO de 0 a 9999)", file=sys.stderr)
    sys.exit(2)
number = whole_number(sys.argv[1], 0, 9999, "El número")
duration = whole_number(sys.argv[2], 0, 600000, "El tiempo") / 1000 if len(sys.argv) > 2 else 5

base = valmire.lpt1_base()
if base == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port(base)

# The segments of each digit, leftmost first; no zeros on the left.
text = str(number).rjust(4)
segments = [0 if char == " " else DIGIT_SEGMENTS[int(char)] for char in text]

print(f"Mostrando {number} en los cuatro dígitos del puerto {base:X} durante {duration * 1000:.0f} ms "
      "(Ctrl+C para terminar antes)...", flush=True)
end = time.monotonic() + duration
# Waking at set times, rather than sleeping 3 ms after each write, keeps the
# rounds at their pace on a busy PC: a late wake-up shortens the next pause
# instead of slowing every round down.
wake = time.monotonic()
try:
    while time.monotonic() < end:
        for digit in range(4):
            port.control = ALL_OFF  # 1. the digit lit before goes off
            port.data = segments[digit]  # 2. this digit's segments
            port.control = DIGIT_ON[digit]  # 3. this digit on, alone
            wake += DIGIT_TIME
            time.sleep(max(0.0, wake - time.monotonic()))
except KeyboardInterrupt:
    pass
port.control = ALL_OFF
port.data = 0
print("Hecho: dígitos apagados.")
