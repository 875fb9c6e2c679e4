"""Orca for the acceptance tests: started, and heard through its debug log,
the transcript of what it speaks."""

import os
import re
import subprocess
import time

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s?[\[{]")


class Transcript:
    """What Orca has spoken so far, read from its log as it grows."""

    def __init__(self, path):
        self.path, self.offset, self.partial, self.lines = path, 0, "", []

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return self.lines
        *complete, self.partial = (self.partial + chunk).split("\n")
        self.lines += [m.group(1) for m in map(SPOKEN.search, complete) if m]
        return self.lines


def start_orca(log, timeout=90):
    """Orca, once it has greeted, and its transcript. Started once: Orca runs
    once per user, and the runners let one Orca at a time run on the machine,
    so a start that does not greet within the generous time-out is a fault."""
    orca = subprocess.Popen(["orca", f"--user-prefs={os.environ['ORCA_PREFS']}", f"--debug-file={log}"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    transcript = Transcript(log)
    end = time.time() + timeout
    while not any("Screen reader on" in line for line in transcript.read()):
        if orca.poll() is not None:
            raise SystemExit(f"FAIL: step 'Orca starts': Orca exited with status {orca.returncode} before greeting")
        if time.time() > end:
            stop_orca(orca)
            raise SystemExit(f"FAIL: step 'Orca starts' timed out: no greeting within {timeout} s")
        time.sleep(0.1)
    return orca, transcript


def stop_orca(orca):
    orca.terminate()
    try:
        orca.wait(timeout=10)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()
