"""The Python module valmire: its argument checks and address crossing, on
the call-recording fake library (nothing wrong may reach it), and the module
against the real library on the simulated port, one process per environment
(the library reads its environment once).

Usage: test_valmire_module.py REAL_LIBRARY FAKE_CALL_LOG_LIBRARY FAKE_WITHOUT_READ_DATA_LIBRARY
(with the module's folder on PYTHONPATH)."""
import ctypes
import os
import subprocess
import sys
import tempfile
import unittest

import valmire

REAL, FAKE, WITHOUT_READ_DATA = (os.path.abspath(path) for path in sys.argv[1:4])


class OnTheFake(unittest.TestCase):
    def setUp(self):
        self.library = valmire.Library(FAKE)
        # The same handle: dlopen gives back the loaded library.
        self.fake = ctypes.CDLL(FAKE)
        self.fake.FakeCalls.restype = ctypes.c_char_p
        self.fake.FakeClearCalls()

    def calls(self):
        return self.fake.FakeCalls().decode()

    def test_bad_arguments_raise_and_reach_nothing(self):
        port = valmire.Port(0x378, self.library)
        self.fake.FakeClearCalls()
        cases = [
            (lambda: self.library.read("0x378"), TypeError, "address must be an integer, not str"),
            (lambda: self.library.read(888.0), TypeError, "not float"),
            (lambda: self.library.read(True), TypeError, "not bool"),
            (lambda: self.library.read(None), TypeError, "not NoneType"),
            (lambda: self.library.read(-1), ValueError, "address must be from 0 to 0xffff, not -1"),
            (lambda: self.library.read(0x10000), ValueError, "not 0x10000"),
            (lambda: self.library.write(0x378, 256), ValueError, "value must be from 0 to 0xff, not 0x100"),
            (lambda: self.library.write(0x378, -1), ValueError, "value must be from 0 to 0xff"),
            (lambda: self.library.write(0x378, b"\x01"), TypeError, "value must be an integer"),
            (lambda: self.library.write(0x10000, 0), ValueError, "address must be from 0 to 0xffff"),
            (lambda: setattr(port, "data", 300), ValueError, "value must be from 0 to 0xff"),
            (lambda: setattr(port, "control", "1"), TypeError, "value must be an integer"),
            (lambda: setattr(port, "status", 0), AttributeError, ""),
            (lambda: port.setDataStrobe(2), ValueError, "level must be True, False, 1 or 0, not 2"),
            (lambda: port.setInitOut("high"), TypeError, "level must be True, False, 1 or 0, not 'high'"),
            (lambda: port.setSelect(None), TypeError, "not None"),
            (lambda: valmire.Port(0xFFFE, self.library), ValueError, "base must be from 0 to 0xfffd"),
            (lambda: valmire.Port("378", self.library), TypeError, "base must be an integer"),
            (lambda: valmire.Library("libVALMIRE.so.1"), ValueError, "must be an absolute path"),
            (lambda: valmire.Library(b"/usr/lib/libVALMIRE.so.1"), TypeError, "must be a path"),
            (lambda: valmire.Library("/nonexistent/libVALMIRE.so.1"), OSError, "cannot load the port-access library"),
            # Never the system's copy in place of what was asked for.
            (lambda: valmire.Library(""), ValueError, "library must be an absolute path, not an empty string"),
            (lambda: valmire.Library(0), TypeError, "library must be a path, not int"),
            (lambda: valmire.Port(0x378, ""), ValueError, "not an empty string"),
            (lambda: valmire.Library(WITHOUT_READ_DATA), OSError,
             WITHOUT_READ_DATA + " is not the port-access library: it has no function ReadData"),
        ]
        for call, error, words in cases:
            with self.subTest(words=words, error=error.__name__):
                with self.assertRaises(error) as raised:
                    call()
                self.assertIn(words, str(raised.exception))
        self.assertEqual(self.calls(), "")

    def test_addresses_cross_as_16_bit_signed(self):
        for address, signed in [(0, 0), (0x378, 888), (0x7FFF, 32767), (0x8000, -32768),
                                (0xD010, -12272), (0xFFFF, -1)]:
            with self.subTest(address=hex(address)):
                self.assertEqual(valmire.to_int16(address), signed)
                self.assertEqual(valmire.from_int16(signed), address)

    def test_calls_reach_the_library(self):
        port = valmire.Port(0xD010, self.library)
        port.data = 0xA5
        port.control = 0x0D
        self.assertEqual(port.status, 0x11)  # the fake answers the address's low byte
        self.assertEqual(self.library.read(0xFFFF), 0xFF)
        self.assertEqual(self.calls(), "w D010=165;w D012=13;r D011;r FFFF;")
        self.assertEqual(valmire.Port(library=self.library).base, 0x378)


def on_real_library(code, **environment):
    """Runs code with the module on the real library in a fresh process."""
    with tempfile.TemporaryDirectory() as runtime:
        env = dict(os.environ, VALMIRE_LIBRARY=REAL, XDG_RUNTIME_DIR=runtime, VALMIRE_PORT="sim")
        for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
            env.pop(name, None)
        env.update(environment)
        run = subprocess.run([sys.executable, "-c", "import valmire\n" + code], env=env,
                             capture_output=True, text=True, timeout=60)
    return run.returncode, run.stdout.split(), run.stderr


class OnTheSimulatedPort(unittest.TestCase):
    def test_loopback_plug(self):
        status, out, err = on_real_library(
            "p = valmire.Port()\n"
            "print(hex(valmire.lpt1_base()), p, hex(p.control))\n"
            "p.data = 0x55; print(hex(p.data), hex(p.status))\n"
            "valmire.write(0x378, 0x54); print(hex(valmire.read(0x378)), hex(valmire.read(0x379)))\n"
            "print(hex(valmire.read(0x37B)))\n",
            VALMIRE_SIM_PLUG="loopback")
        self.assertEqual((status, out), (0, ["0x378", "Port(base=0x378)", "0xcc", "0x55", "0xff",
                                             "0x54", "0xf7", "0xff"]), err)

    def test_a_base_above_0x7fff(self):
        status, out, err = on_real_library(
            "p = valmire.Port(); p.data = 0xA5; p.control = 0x2C\n"
            "print(hex(valmire.lpt1_base()), hex(p.base), hex(valmire.read(0xD010)), hex(p.control))\n",
            VALMIRE_SIM_BASE="0xD010")
        self.assertEqual((status, out), (0, ["0xd010", "0xd010", "0xff", "0xec"]), err)

    def test_no_port(self):
        status, out, err = on_real_library(
            "print(valmire.lpt1_base(), valmire.read(0x378))\n"
            "try:\n    valmire.Port()\nexcept RuntimeError as e:\n    print('refused:', e)\n",
            VALMIRE_SIM_BASE="0")
        self.assertEqual(status, 0, err)
        self.assertEqual(out[:3], ["0", "255", "refused:"])
        self.assertIn("no parallel port", " ".join(out))

    def test_never_from_the_working_directory(self):
        with tempfile.TemporaryDirectory() as planted:
            os.symlink(REAL, os.path.join(planted, "libVALMIRE.so.1"))
            run = subprocess.run([sys.executable, "-c", "import valmire; valmire.read(0x378)"],
                                 cwd=planted, capture_output=True, text=True, timeout=60,
                                 env=dict(os.environ, VALMIRE_LIBRARY="libVALMIRE.so.1"))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("must be an absolute path", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
