"""The PC parallel port through the port-access library libVALMIRE.

A parallel port has three registers: data at its base address, status at
base + 1 (read only) and control at base + 2. This module reads and writes
them, and sets and reads each pin of the 25-pin connector by its name, with
the port's inversions undone.

    import valmire
    port = valmire.Port()               # LPT1; valmire.Port(0xD010) for another base
    port.data = 0x55                    # pins 2-9 (D0-D7)
    port.setDataStrobe(False)           # pin 1, /STROBE, low
    port.setDataStrobe(True)            # and high again
    if port.getInBusy():                # pin 11, BUSY, high: the printer is busy
        print("ocupada")
    print(hex(port.status), hex(port.control))

    base = valmire.lpt1_base()          # 0x378, say; 0 when there is no port
    valmire.write(base, 0x55)           # the data register, at the base
    print(hex(valmire.read(base + 1)))  # the status register

Pin map. "Level" is the pin's voltage at the connector, True (1) for high.
Where the port inverts a signal, the register bit is the opposite of the
pin's level; the pin methods undo that, the registers do not.

    pin  signal      register      bit  inverted  Port method
      1  /STROBE     control       0    yes       setDataStrobe(level)
     14  /AUTOFD     control       1    yes       setAutoFeed(level)
     16  /INIT       control       2    no        setInitOut(level)
     17  /SELECT IN  control       3    yes       setSelect(level)
     15  /ERROR      status        3    no        getInError()
     13  SELECT      status        4    no        getInSelected()
     12  PE          status        5    no        getInPaperOut()
     10  /ACK        status        6    no        getInAcknowledge()
     11  BUSY        status        7    yes       getInBusy()
    2-9  D0-D7       data          0-7  no        data, setData(value)
     --  (none)      control       4    --        interrupt on /ACK (IRQ enable)
     --  (none)      control       5    --        1: D0-D7 are inputs (direction)

Status bits 0-2 read 1; control bits 6 and 7 read 1. A / in a signal's name
means it is active low: /STROBE says "strobe" when it is low. So
control 0x01 makes pin 1 low; a status of 0x7F (BUSY's bit 7 at 0) means
BUSY is high; control 0x04 makes /INIT high. The same map is in valmire(3),
valmire(7) and on the lab board's connector (lptlab-board). The masks are
also constants here, named as in the C header valmire.h: STATUS_BUSY,
CONTROL_STROBE...

Addresses are ordinary integers from 0 to 0xFFFF and values bytes from 0
to 255; a level is True, False, 1 or 0. Anything else raises TypeError or
ValueError before the port is touched. The library takes 16-bit signed
numbers: this module makes that crossing (0xD010 reaches it as -12272, and
comes back as 0xD010).

The port used is the library's choice (environment variable VALMIRE_PORT,
see valmire(3)): a real port through ppdev, or the simulated port with the
lab board lptlab-board. Where the PC has no port at all, lpt1_base() is 0,
reads give 0xFF, writes go nowhere and Port() raises RuntimeError; the
command lptlab-portcheck says why. The library is loaded by absolute path
only, never from the working directory: the file named by the environment
variable VALMIRE_LIBRARY, or the library= argument, or else the system's
copy.
"""

import ctypes
import os
import sysconfig

import collections

__all__ = ["Library", "Port", "Pin", "PINS", "lpt1_base", "read", "write", "to_int16", "from_int16",
           "SONAME", "DATA_OFFSET", "STATUS_OFFSET", "CONTROL_OFFSET",
           "STATUS_ERROR", "STATUS_SELECT", "STATUS_PAPER_END", "STATUS_ACK", "STATUS_BUSY",
           "STATUS_INVERTED", "CONTROL_STROBE", "CONTROL_AUTOFD", "CONTROL_INIT", "CONTROL_SELECT_IN",
           "CONTROL_IRQ_ENABLE", "CONTROL_DIRECTION", "CONTROL_INVERTED"]

#: The library's file name, by which it is loaded.
SONAME = "libVALMIRE.so.1"

# Register offsets from the base, and the registers' bits, as in valmire.h.
DATA_OFFSET, STATUS_OFFSET, CONTROL_OFFSET = 0, 1, 2
STATUS_ERROR = 0x08      # bit 3, pin 15 /ERROR
STATUS_SELECT = 0x10     # bit 4, pin 13 SELECT
STATUS_PAPER_END = 0x20  # bit 5, pin 12 PE
STATUS_ACK = 0x40        # bit 6, pin 10 /ACK
STATUS_BUSY = 0x80       # bit 7, pin 11 BUSY, inverted
STATUS_INVERTED = STATUS_BUSY
CONTROL_STROBE = 0x01      # bit 0, pin 1 /STROBE, inverted
CONTROL_AUTOFD = 0x02      # bit 1, pin 14 /AUTOFD, inverted
CONTROL_INIT = 0x04        # bit 2, pin 16 /INIT
CONTROL_SELECT_IN = 0x08   # bit 3, pin 17 /SELECT IN, inverted
CONTROL_IRQ_ENABLE = 0x10  # bit 4, no pin
CONTROL_DIRECTION = 0x20   # bit 5, no pin: 1 makes D0-D7 inputs
CONTROL_INVERTED = CONTROL_STROBE | CONTROL_AUTOFD | CONTROL_SELECT_IN

Pin = collections.namedtuple("Pin", "number signal register mask inverted method")
Pin.__doc__ = """A status or control pin: its number on the connector, its signal name,
the register ("status" or "control") and bit mask that hold it, whether the
port inverts it, and the Port method that reads or sets it by its level."""

#: The nine status and control pins, in the order of the pin map.
PINS = (
    Pin(1, "/STROBE", "control", CONTROL_STROBE, True, "setDataStrobe"),
    Pin(14, "/AUTOFD", "control", CONTROL_AUTOFD, True, "setAutoFeed"),
    Pin(16, "/INIT", "control", CONTROL_INIT, False, "setInitOut"),
    Pin(17, "/SELECT IN", "control", CONTROL_SELECT_IN, True, "setSelect"),
    Pin(15, "/ERROR", "status", STATUS_ERROR, False, "getInError"),
    Pin(13, "SELECT", "status", STATUS_SELECT, False, "getInSelected"),
    Pin(12, "PE", "status", STATUS_PAPER_END, False, "getInPaperOut"),
    Pin(10, "/ACK", "status", STATUS_ACK, False, "getInAcknowledge"),
    Pin(11, "BUSY", "status", STATUS_BUSY, True, "getInBusy"),
)


def _system_library():
    multiarch = sysconfig.get_config_var("MULTIARCH")
    folder = os.path.join("/usr/lib", multiarch) if multiarch else "/usr/lib"
    return os.path.join(folder, SONAME)


def _check_int(name, value, top):
    # bool is an int in Python, but True as an address is a mistake.
    if not isinstance(value, int) or isinstance(value, bool):
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
    if not 0 <= value <= top:
        raise ValueError(f"{name} must be from 0 to {top:#x}, not {value:#x}"
                         if value >= 0 else f"{name} must be from 0 to {top:#x}, not {value}")
    return value


def _check_level(level):
    if not isinstance(level, int) or level not in (0, 1):
        raise (ValueError if isinstance(level, int) else TypeError)(
            f"level must be True, False, 1 or 0, not {level!r}")
    return bool(level)


def to_int16(number):
    """An address or value 0..0xFFFF as the library's 16-bit signed number."""
    return number - 0x10000 if number > 0x7FFF else number


def from_int16(number):
    """The library's 16-bit signed number back as 0..0xFFFF."""
    return number & 0xFFFF


class Library:
    """The loaded port-access library, with its three functions.

    library: its absolute path (default: the environment variable
    VALMIRE_LIBRARY, else the system's libVALMIRE.so.1). A relative path
    raises ValueError; a file that cannot be loaded, OSError. The module's
    functions and Port use one Library of their own unless given one."""

    def __init__(self, library=None):
        # Only None means "the default": "" or 0 is a mistake, not a wish for the system's copy.
        path = library if library is not None else os.environ.get("VALMIRE_LIBRARY") or _system_library()
        if not isinstance(path, str):
            raise TypeError(f"library must be a path, not {type(path).__name__}")
        if not path:
            raise ValueError("library must be an absolute path, not an empty string")
        if not os.path.isabs(path):
            # A relative path would load whatever the working directory holds.
            raise ValueError(f"library must be an absolute path, not {path!r}")
        try:
            self._lib = ctypes.CDLL(path)
        except OSError as error:
            raise OSError(f"cannot load the port-access library {path}: {error}") from None
        self.path = path
        for name in ("GetLPT1Addr", "ReadData", "WriteData"):
            if not hasattr(self._lib, name):
                raise OSError(f"{path} is not the port-access library: it has no function {name}")
        short = ctypes.c_int16
        self._lib.GetLPT1Addr.argtypes = [short, short]
        self._lib.GetLPT1Addr.restype = short
        self._lib.ReadData.argtypes = [short]
        self._lib.ReadData.restype = short
        self._lib.WriteData.argtypes = [short, short]
        self._lib.WriteData.restype = None

    def lpt1_base(self):
        """The first parallel port's base address (the BIOS word at 0x40:0x08); 0 if none."""
        return from_int16(self._lib.GetLPT1Addr(0x40, 0x08))

    def read(self, address):
        """The byte, 0..255, held by the register at an I/O address."""
        _check_int("address", address, 0xFFFF)
        return self._lib.ReadData(to_int16(address)) & 0xFF

    def write(self, address, value):
        """Writes a byte, 0..255, to the register at an I/O address."""
        _check_int("address", address, 0xFFFF)
        _check_int("value", value, 0xFF)
        self._lib.WriteData(to_int16(address), value)


_default = None


def _library():
    global _default
    if _default is None:
        _default = Library()
    return _default


def lpt1_base():
    """The first parallel port's base address; 0 if the PC has none."""
    return _library().lpt1_base()


def read(address):
    """The byte, 0..255, held by the register at an I/O address (0..0xFFFF)."""
    return _library().read(address)


def write(address, value):
    """Writes a byte, 0..255, to the register at an I/O address (0..0xFFFF)."""
    _library().write(address, value)


class Port:
    """One parallel port: data at base, status at base + 1 (read only),
    control at base + 2, and its pins by name (see the module's pin map).

    base: the port's base address, 0 to 0xFFFD; by default LPT1's, and
    RuntimeError when the PC has none. library: a Library, or its path.

    The set methods set one control pin to a level (True or 1: high) and
    leave the other control bits as they are; the getIn methods give one
    status pin's level. The names are those of Python's pyparallel."""

    def __init__(self, base=None, library=None):
        if isinstance(library, Library):
            self._library = library
        elif library is None:
            self._library = _library()
        else:
            self._library = Library(library)
        if base is None:
            base = self._library.lpt1_base()
            if base == 0:
                raise RuntimeError("this PC has no parallel port (LPT1's base is 0); "
                                   "lptlab-portcheck says why")
        self.base = _check_int("base", base, 0xFFFD)

    @property
    def data(self):
        """The data register (pins 2-9, D0-D7), 0 to 255."""
        return self._library.read(self.base)

    @data.setter
    def data(self, value):
        self._library.write(self.base, value)

    @property
    def status(self):
        """The status register, read only: BUSY inverted in bit 7, /ACK,
        PE, SELECT, /ERROR in bits 6 to 3, bits 0-2 at 1."""
        return self._library.read(self.base + 1)

    @property
    def control(self):
        """The control register: /SELECT IN, /INIT, /AUTOFD, /STROBE in
        bits 3 to 0 (all but /INIT inverted), IRQ enable in bit 4,
        direction in bit 5 (1: D0-D7 are inputs); bits 6 and 7 read 1."""
        return self._library.read(self.base + 2)

    @control.setter
    def control(self, value):
        self._library.write(self.base + 2, value)

    def setData(self, value):
        """Puts a byte, 0 to 255, on the data pins 2-9 (D0 is bit 0)."""
        self.data = value

    def _set_control_pin(self, mask, inverted, level):
        level = _check_level(level)
        bit = level != inverted
        # Bits 6 and 7 read 1 and do not exist; the rest are kept.
        kept = self.control & 0x3F & ~mask
        self.control = kept | (mask if bit else 0)

    def _status_pin(self, mask, inverted):
        return bool(self.status & mask) != inverted

    def setDataStrobe(self, level):
        """Sets pin 1, /STROBE, to a level (True: high). Control bit 0 is
        its inverse: False pulses the strobe, True ends it."""
        self._set_control_pin(CONTROL_STROBE, True, level)

    def setAutoFeed(self, level):
        """Sets pin 14, /AUTOFD, to a level (True: high); control bit 1 is its inverse."""
        self._set_control_pin(CONTROL_AUTOFD, True, level)

    def setInitOut(self, level):
        """Sets pin 16, /INIT, to a level (True: high); control bit 2 is that
        level, not inverted. False resets a printer."""
        self._set_control_pin(CONTROL_INIT, False, level)

    def setSelect(self, level):
        """Sets pin 17, /SELECT IN, to a level (True: high); control bit 3 is its inverse."""
        self._set_control_pin(CONTROL_SELECT_IN, True, level)

    def getInError(self):
        """The level of pin 15, /ERROR (True: high, no error); status bit 3."""
        return self._status_pin(STATUS_ERROR, False)

    def getInSelected(self):
        """The level of pin 13, SELECT (True: high, the printer is on line); status bit 4."""
        return self._status_pin(STATUS_SELECT, False)

    def getInPaperOut(self):
        """The level of pin 12, PE (True: high, out of paper); status bit 5."""
        return self._status_pin(STATUS_PAPER_END, False)

    def getInAcknowledge(self):
        """The level of pin 10, /ACK (True: high; a printer pulses it low
        when it has taken a byte); status bit 6."""
        return self._status_pin(STATUS_ACK, False)

    def getInBusy(self):
        """The level of pin 11, BUSY (True: high, the printer is busy).
        Status bit 7 is its inverse."""
        return self._status_pin(STATUS_BUSY, True)

    def __repr__(self):
        return f"Port(base={self.base:#x})"
