"""The PC parallel port's registers through the port-access library libVALMIRE.

    import valmire
    base = valmire.lpt1_base()          # 0x378, say; 0 when there is no port
    valmire.write(base, 0x55)           # the data register, at the base
    print(hex(valmire.read(base + 1)))  # the status register

    port = valmire.Port()               # LPT1
    port.data = 0xFF
    print(port.status, port.control)

Addresses are ordinary integers from 0 to 0xFFFF and values bytes from 0
to 255; anything else raises TypeError or ValueError before the port is
touched. The library takes 16-bit signed numbers: this module makes that
crossing (0xD010 reaches it as -12272, and comes back as 0xD010).

The port used is the library's choice (environment variable VALMIRE_PORT,
see valmire(3)): a real port through ppdev, or the simulated port with the
lab board lptlab-board. The library is loaded by absolute path only, never
from the working directory: the file named by the environment variable
VALMIRE_LIBRARY, or the library= argument, or else the system's copy.
"""

import ctypes
import os
import sysconfig

__all__ = ["Library", "Port", "lpt1_base", "read", "write", "SONAME"]

SONAME = "libVALMIRE.so.1"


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


def to_int16(number):
    """An address or value 0..0xFFFF as the library's 16-bit signed number."""
    return number - 0x10000 if number > 0x7FFF else number


def from_int16(number):
    """The library's 16-bit signed number back as 0..0xFFFF."""
    return number & 0xFFFF


class Library:
    """The loaded library. library: its absolute path (default: VALMIRE_LIBRARY,
    else the system's libVALMIRE.so.1)."""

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
    control at base + 2. base: default LPT1's. library: a Library or a path."""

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
        return self._library.read(self.base)

    @data.setter
    def data(self, value):
        self._library.write(self.base, value)

    @property
    def status(self):
        return self._library.read(self.base + 1)

    @property
    def control(self):
        return self._library.read(self.base + 2)

    @control.setter
    def control(self, value):
        self._library.write(self.base + 2, value)

    def __repr__(self):
        return f"Port(base={self.base:#x})"
