"""A real lab board without a window (lptlab-board --trace) for a test: in a
runtime folder of its own, so that only the test's programs meet it; stopped
with SIGINT, its VCD file read back as each wire's levels in order."""
import os
import queue
import re
import signal
import subprocess
import tempfile
import threading


def read_vcd(path):
    """Each wire's levels in the file's order, repeats dropped: {"BUSY": "01"}."""
    names, waves = {}, {}
    with open(path) as vcd:
        text = vcd.read()
    for code, name in re.findall(r"\$var\s+\S+\s+1\s+(\S+)\s+(\S+)(?:\s+\S+)?\s+\$end", text):
        names[code] = name
        waves[name] = ""
    body = text.split("$enddefinitions", 1)[1]
    for token in body.split():
        if token[0] in "01xz" and token[1:] in names:
            wave = waves[names[token[1:]]]
            if not wave.endswith(token[0]):
                waves[names[token[1:]]] = wave + token[0]
    return waves


def read_vcd_changes(path):
    """Every change in the file's order with its time in ns from the start,
    the levels at the start at time 0: [(0, "BUSY", "0"), (12340, "nSTROBE", "0"), ...]."""
    with open(path) as vcd:
        text = vcd.read()
    names = {code: name for code, name in re.findall(r"\$var\s+\S+\s+1\s+(\S+)\s+(\S+)(?:\s+\S+)?\s+\$end", text)}
    tick = _tick_ns(text)
    changes, now = [], 0
    for token in text.split("$enddefinitions", 1)[1].split():
        if token[0] == "#":
            now = int(token[1:]) * tick
        elif token[0] in "01xz" and token[1:] in names:
            changes.append((now, names[token[1:]], token[0]))
    return changes


def _tick_ns(text):
    count, unit = re.search(r"\$timescale\s+(\d+)\s*(s|ms|us|ns)\s+\$end", text).groups()
    return int(count) * {"s": 10**9, "ms": 10**6, "us": 10**3, "ns": 1}[unit]


def vcd_tick_ns(path):
    """The file's time step in ns: how far off any time in it may be."""
    with open(path) as vcd:
        return _tick_ns(vcd.read())


class TracedBoard:
    """with TracedBoard(BOARD, ["--switch", "BUSY=low"]) as board: run programs
    with board.env; after the block, board.status, board.stderr, board.waves,
    board.changes and board.tick_ns (read_vcd_changes, vcd_tick_ns), and for a
    part plugged in, board.shows (what it shows) and board.notices."""

    def __init__(self, board, options=(), waves=True):
        self.command = [board, *options]
        self.read_waves = waves
        self.folder = tempfile.TemporaryDirectory()
        self.vcd = os.path.join(self.folder.name, "trace.vcd")
        runtime = os.path.join(self.folder.name, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, VALMIRE_PORT="sim")
        for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
            self.env.pop(name, None)
        self.lines = queue.Queue()
        self.stderr = ""

    def _read_stderr(self):
        for line in self.process.stderr:
            self.lines.put(line)
        self.lines.put(None)

    def __enter__(self):
        self.process = subprocess.Popen([*self.command, "--trace", self.vcd], env=self.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self._stdout = []
        self._stdout_reader = threading.Thread(target=lambda: self._stdout.extend(self.process.stdout), daemon=True)
        self._stdout_reader.start()
        # Serving once it says it records; a board that ends first has said why.
        while True:
            line = self.lines.get(timeout=60)
            if line is None:
                raise RuntimeError(f"the board ended: {self.stderr}")
            self.stderr += line
            if "recording the pins" in line:
                return self

    def __exit__(self, *error):
        self.process.send_signal(signal.SIGINT)
        self.status = self.process.wait(timeout=60)
        self._stdout_reader.join(timeout=60)
        self.stdout = "".join(self._stdout)
        self.process.stdout.close()
        self.shows = next((line[len("Muestra: "):] for line in self.stdout.splitlines()
                           if line.startswith("Muestra: ")), None)
        self.notices = [line[len("Aviso: "):] for line in self.stdout.splitlines() if line.startswith("Aviso: ")]
        while (line := self.lines.get(timeout=60)) is not None:
            self.stderr += line
        self.process.stderr.close()
        traced = self.read_waves and os.path.exists(self.vcd)
        self.waves = read_vcd(self.vcd) if traced else {}
        self.changes = read_vcd_changes(self.vcd) if traced else []
        self.tick_ns = vcd_tick_ns(self.vcd) if traced else None
        self.folder.cleanup()
        return False
