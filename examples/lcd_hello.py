#!/usr/bin/python3
"""Writes "Hola mundo" and "Adiós, puerto" on a 16x2 character LCD (HD44780)
wired to the parallel port, waiting on the LCD's busy flag, and reads the
first line back from the LCD's memory.

Run:  python3 lcd_hello.py [4|8]   (4-bit interface, the default, or 8-bit)

On the lab board, plug in the LCD (lptlab-board --plug lcd, or "Pantalla
LCD" in the board's plug list). The wiring, as LCD programs for the
parallel port commonly use it:
  LCD DB0-DB7  data pins 2-9 (D0-D7); in 4-bit mode only DB4-DB7 (pins 6-9)
  LCD E        pin 1,  /STROBE   high when control bit 0 is 0 (the port inverts it)
  LCD R/W      pin 14, /AUTOFD   high (read) when control bit 1 is 0 (inverted too)
  LCD RS       pin 16, /INIT     high (data) when control bit 2 is 1
To read from the LCD, control bit 5 at 1 makes the data pins inputs.

Exit status 0: written; 1: no port, or the LCD never stopped being busy;
2: a wrong argument."""
import sys
import time

import valmire

# Control register bits, by what they do to the LCD's lines.
E_LOW = 0x01    # bit 0 at 1: /STROBE low, E low; at 0, E high
WRITE = 0x02    # bit 1 at 1: /AUTOFD low, R/W low (write); at 0, read
RS_DATA = 0x04  # bit 2 at 1: /INIT high, RS high (data); at 0, an instruction
INPUT = 0x20    # bit 5 at 1: the data pins are inputs, the LCD drives them

# Custom character 0: an o with an acute accent, five dots a row, top row first.
O_ACUTE = [0x02, 0x04, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00]


class NotReady(Exception):
    """The LCD stayed busy for 100 ms: it is not there, or not answering."""


class Lcd:
    def __init__(self, port):
        self.port = port
        self.four_bit = False  # the LCD's interface now

    def write_bus(self, byte, rs):
        """One transfer: RS and R/W first, then the byte, then an E pulse. Each
        access takes at least a microsecond on a real port, longer than the
        LCD needs between these steps."""
        lines = WRITE | (RS_DATA if rs else 0)
        self.port.control = lines | E_LOW
        self.port.data = byte
        self.port.control = lines          # E high
        self.port.control = lines | E_LOW  # E low: the LCD takes the byte

    def read_bus(self, rs):
        """One read: R/W high with the data pins as inputs, E high, read what
        the LCD drives, E low."""
        lines = INPUT | (RS_DATA if rs else 0)
        self.port.control = lines | E_LOW
        self.port.control = lines  # E high: the LCD drives D0-D7
        value = self.port.data
        self.port.control = lines | E_LOW
        return value

    def read_byte(self, rs):
        """A byte from the LCD: in 4-bit mode two reads, the high nibble first, on D4-D7."""
        if not self.four_bit:
            return self.read_bus(rs)
        high = self.read_bus(rs) & 0xF0
        low = self.read_bus(rs) & 0xF0
        return high | low >> 4

    def wait_ready(self):
        """Waits while the busy flag (D7 of the instruction register's read) is 1."""
        deadline = time.monotonic() + 0.1
        while self.read_byte(0) & 0x80:
            if time.monotonic() > deadline:
                raise NotReady
        self.port.control = WRITE | E_LOW  # the data pins are outputs again

    def send(self, byte, rs):
        """An instruction (rs 0) or a character (rs 1), then waits until the LCD is ready."""
        if self.four_bit:
            self.write_bus(byte & 0xF0, rs)         # high nibble on D4-D7
            self.write_bus((byte << 4) & 0xF0, rs)  # then the low nibble
        else:
            self.write_bus(byte, rs)
        self.wait_ready()

    def send_text(self, text):
        for character in text:
            self.send(ord(character), 1)

    def initialise(self, four_bit):
        """Initialisation by instruction, as the HD44780's datasheet gives it:
        three times 0x3 on DB4-DB7 (the busy flag cannot be read yet, so
        fixed waits), then the interface width. It works whatever state the
        LCD was left in."""
        self.four_bit = False
        time.sleep(0.050)  # more than 40 ms after power-on
        self.write_bus(0x30, 0)
        time.sleep(0.005)  # more than 4.1 ms
        self.write_bus(0x30, 0)
        time.sleep(0.001)  # more than 100 µs
        self.write_bus(0x30, 0)
        self.wait_ready()  # from here on the busy flag can be read
        if four_bit:
            self.write_bus(0x20, 0)  # function set, 4-bit: one transfer, still in 8-bit mode
            self.four_bit = True
            self.wait_ready()
        self.send(0x28 if four_bit else 0x38, 0)  # 2 lines, 5x8 dots
        self.send(0x08, 0)  # display off
        self.send(0x01, 0)  # clear
        self.send(0x06, 0)  # entry mode: increment, no shift
        self.send(0x0C, 0)  # display on, no cursor


mode = sys.argv[1] if len(sys.argv) > 1 else "4"
if mode not in ("4", "8"):
    print(f"El modo debe ser 4 u 8 (bits), no «{mode}».", file=sys.stderr)
    sys.exit(2)
if valmire.lpt1_base() == 0:
    sys.exit("No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.")
port = valmire.Port()
print(f"Pantalla LCD en el puerto {port.base:X}, modo de {mode} bits...", flush=True)

lcd = Lcd(port)
try:
    lcd.initialise(mode == "4")
    # The custom character: CGRAM address 0 (instruction 0x40), its eight rows.
    lcd.send(0x40, 0)
    for row in O_ACUTE:
        lcd.send(row, 1)
    # Line 1 starts at DDRAM address 0x00 (instruction 0x80), line 2 at 0x40 (0xC0).
    lcd.send(0x80, 0)
    lcd.send_text("Hola mundo")
    lcd.send(0xC0, 0)
    lcd.send_text("Adi")
    lcd.send(0x00, 1)  # the custom character
    lcd.send_text("s, puerto")

    # Reads line 1 back: set the address, then each read moves it on.
    lcd.send(0x80, 0)
    line = ""
    for column in range(16):
        line += chr(lcd.read_byte(1))
        lcd.wait_ready()
except NotReady:
    port.control = WRITE | E_LOW
    sys.exit("La pantalla no responde: sigue ocupada (D7 a 1) tras 100 ms. "
             "¿Está enchufada la pantalla LCD (lptlab-board --plug lcd)?")
print(f"Escrito «Hola mundo» y «Adiós, puerto». Leído de la línea 1: «{line.rstrip()}»")
