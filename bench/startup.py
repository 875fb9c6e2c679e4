#!/usr/bin/python3
"""Start-up of lptlab against its floors, measured from outside: the time
from spawning the process to the first painted frame, the CPU time the
process used until then (steadier than the time on a busy machine), and the
peak resident memory up to that frame, all reported by a probe preloaded into
the process, which then ends it without clean-up. The programs run in turn, round after
round.

Floors: "text_window" shows the main window's texts in the same fonts and
nothing else (the fair floor); "empty_window" is an empty window of the same
size (a guard against regressions: it never starts fontconfig).

Usage: startup.py BIN_DIR PLATFORM RUNS   (PLATFORM: offscreen or xcb)
Prints one JSON object with the medians of each program.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, probe, platform):
    with tempfile.NamedTemporaryFile("r") as stamp:
        env = dict(os.environ, QT_QPA_PLATFORM=platform, LD_PRELOAD=probe, BENCH_FIRST_PAINT_FILE=stamp.name)
        start = time.monotonic_ns()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, _ = os.wait4(process.pid, 0)
        process.returncode = status
        stamp_text = stamp.read().split()
        if len(stamp_text) != 3:
            raise SystemExit(f"{command} never painted (status {status})")
        painted_ns, peak_kib, cpu_us = (int(v) for v in stamp_text)
        return (painted_ns - start) / 1e6, cpu_us / 1e3, peak_kib / 1024


def main():
    bin_dir, platform, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    probe = os.path.join(bin_dir, "libfirst_paint_probe.so")
    programs = {name: [os.path.join(bin_dir, name)] for name in ("lptlab", "text_window", "empty_window")}
    samples = {name: [] for name in programs}
    for name, program in programs.items():  # warm the caches once
        run_once(program, probe, platform)
    # Every other round runs the programs in the opposite order, so that
    # neither gains from always coming after the other.
    for round_ in range(runs):
        order = list(programs.items())
        for name, program in (order if round_ % 2 == 0 else reversed(order)):
            samples[name].append(run_once(program, probe, platform))
    keys = ("first_paint_ms", "cpu_ms", "peak_rss_mib")
    result = {name: {key: statistics.median(s[i] for s in runs_) for i, key in enumerate(keys)}
              for name, runs_ in samples.items()}
    # Each round's programs ran side by side: the median of the rounds' ratios
    # is steadier than the ratio of the medians when the machine is busy.
    for floor in ("text_window", "empty_window"):
        result[floor]["ratio"] = {key: statistics.median(lpt[i] / low[i] for lpt, low in zip(samples["lptlab"], samples[floor]))
                                  for i, key in enumerate(keys)}
    print(json.dumps(result))


if __name__ == "__main__":
    main()
