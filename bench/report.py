#!/usr/bin/python3
"""Runs every benchmark and prints each figure beside its floor, with the
ratio and the target. Usage: report.py BIN_DIR"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
bin_dir = os.path.abspath(sys.argv[1])
RUNS = 11
rows = []


def row(figure, value, unit, floor=None, target=None, limit=None):
    ratio = value / floor if floor else None
    measured = ratio if ratio is not None and target == "ratio" else value
    holds = "" if limit is None else ("yes" if measured <= limit else "NO")
    rows.append((figure, f"{value:.1f} {unit}", "" if floor is None else f"{floor:.1f} {unit}",
                 "" if ratio is None else f"{ratio:.2f}",
                 "" if limit is None else (f"<= {limit}x" if target == "ratio" else f"<= {limit} {unit}"), holds))


def startup(platform, prefix=()):
    out = subprocess.run([*prefix, "/usr/bin/python3", os.path.join(here, "startup.py"), bin_dir, platform, str(RUNS)],
                         check=True, capture_output=True, text=True).stdout
    result = json.loads(out.strip().splitlines()[-1])
    lpt, floor, text = result["lptlab"], result["floor"], result["text_floor"]
    for figure, key, unit in (("start-up to first paint", "first_paint_ms", "ms"), ("peak RSS", "peak_rss_mib", "MiB")):
        row(f"{figure}, {platform}", lpt[key], unit, floor[key], "ratio", 1.15)
        row(f"  against a window with one line of text", lpt[key], unit, text[key], "ratio", 1.15)


def register_path():
    out = subprocess.run([os.path.join(bin_dir, "bench_register_path"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    ns = {b["run_name"]: b["real_time"] for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}
    row("ReadData through the library, simulated port", ns["LibraryReadData"], "ns",
        ns["SimulatedBackendRead"], "value", 50)
    row("WriteData through the library, simulated port", ns["LibraryWriteData"], "ns",
        ns["SimulatedBackendWrite"], "value", 50)
    beyond_io = (ns["ReadCommand"] - ns["ThreeLibraryReads"]) / 1000
    row("read command beyond its three reads", beyond_io, "us", None, "value", 50)
    row("HexText", ns["HexTextOf"], "ns")


def ppdev():
    sys.path.insert(0, here)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["bash", "-c", f'source "{here}/../tests/hardware/emulated_pc.sh" && '
                        f'boot_emulated_pc "{work}" "{here}/guest_bench_init.sh" '
                        f'"{bin_dir}/libVALMIRE.so" "{bin_dir}/ppdev_calls"'],
                       check=True, capture_output=True)
        log = open(os.path.join(work, "guest.log")).read()
    figures = {kind: [float(v) for v in re.findall(rf"BENCH {kind}_ns ([0-9.]+)", log)] for kind in ("bare", "library")}
    if not figures["bare"] or not figures["library"]:
        raise SystemExit("the emulated PC gave no ppdev figures:\n" + log)
    row("ReadData on ppdev (emulated PC) vs bare ioctl", statistics.median(figures["library"]), "ns",
        statistics.median(figures["bare"]), "ratio", 1.2)


startup("offscreen")
startup("xcb", prefix=("xvfb-run", "-a", "-s", "-screen 0 1024x768x24"))
register_path()
sys.path.insert(0, here)
from board_report import board_attached  # noqa: E402
board_attached(bin_dir, row)
ppdev()

widths = [max(len(str(r[i])) for r in rows + [("figure", "value", "floor", "ratio", "target", "holds")]) for i in range(6)]
for r in [("figure", "value", "floor", "ratio", "target", "holds")] + rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
