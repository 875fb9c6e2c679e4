"""Orca for the acceptance tests: started (again, should it hang on the way
up, as it now and then does on a busy machine) and heard through its debug
log, the transcript of what it speaks."""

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


def start_orca(log):
    """Orca, once it has greeted, and its transcript; a start that hangs is tried again."""
    for attempt in range(3):
        if os.path.exists(log):
            os.rename(log, f"{log}.hung-{attempt}")
        orca = subprocess.Popen(["orca", f"--user-prefs={os.environ['ORCA_PREFS']}", f"--debug-file={log}"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        transcript = Transcript(log)
        end = time.time() + 30
        while time.time() < end:
            if any("Screen reader on" in line for line in transcript.read()):
                return orca, transcript
            time.sleep(0.1)
        print(f"(Orca did not start within 30 s, attempt {attempt + 1})")
        orca.kill()
        orca.wait()
    raise SystemExit("FAIL: Orca did not start")


def stop_orca(orca):
    orca.terminate()
    try:
        orca.wait(timeout=10)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()
