#!/usr/bin/python3
"""Start-up of lptlab against the floor of any Qt Widgets program (an empty
window of the same size, and the same showing one line of text), measured from outside: the time from spawning the
process to the first painted frame (reported by a preloaded probe), and the
peak resident memory (from wait4). The two programs run alternately.

Usage: startup.py BIN_DIR PLATFORM RUNS   (PLATFORM: offscreen or xcb)
Prints one JSON object with the medians of lptlab, the floor, and the floor
showing one line of text ("text_floor").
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
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = status
        painted = stamp.read().strip()
        if not painted:
            raise SystemExit(f"{command} never painted (status {status})")
        return (int(painted) - start) / 1e6, usage.ru_maxrss / 1024


def main():
    bin_dir, platform, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    probe = os.path.join(bin_dir, "libfirst_paint_probe.so")
    floor = os.path.join(bin_dir, "empty_window")
    programs = {"lptlab": [os.path.join(bin_dir, "lptlab")], "floor": [floor], "text_floor": [floor, "--text"]}
    samples = {name: [] for name in programs}
    for name, program in programs.items():  # warm the caches once
        run_once(program, probe, platform)
    for _ in range(runs):
        for name, program in programs.items():
            samples[name].append(run_once(program, probe, platform))
    print(json.dumps({name: {"first_paint_ms": statistics.median(s[0] for s in runs_),
                             "peak_rss_mib": statistics.median(s[1] for s in runs_)}
                      for name, runs_ in samples.items()}))


if __name__ == "__main__":
    main()
