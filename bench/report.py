#!/usr/bin/python3
"""Runs the benchmarks and prints each figure beside its floor, with the
ratio and the target.

Usage: report.py BIN_DIR [PART...]
PART: startup-offscreen, startup-xcb, library-calls (ReadData, WriteData,
the read command, HexText), board-attached, ppdev; all of them by default."""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
bin_dir = os.path.abspath(sys.argv[1])
# Rounds of the start-up runs: each round's ratio swings by a few per cent
# on a shared machine, so its median needs many.
STARTUP_ROUNDS = 41
rows = []


def row(figure, value, unit, floor=None, limit=None, ratio=None, limit_unit="x"):
    """One figure; with a floor the target is on the ratio (limit_unit "x"),
    without one on the value itself. `ratio` overrides value / floor."""
    if floor is not None and ratio is None:
        ratio = value / floor
    measured = ratio if limit_unit == "x" else value
    holds = "" if limit is None else ("yes" if measured <= limit else "NO")
    rows.append((figure, f"{value:.1f} {unit}", "" if floor is None else f"{floor:.1f} {unit}",
                 "" if ratio is None else f"{ratio:.2f}",
                 "" if limit is None else f"<= {limit}{'x' if limit_unit == 'x' else ' ' + limit_unit}", holds))


# Targets against the start-up floors: the fair one (the same texts in the
# same fonts) and, as a guard against regressions only, the empty window.
# On X11, what a student sees, the time to the first frame is held closest.
FAIR_LIMITS = {("offscreen", "first_paint_ms"): 1.05, ("xcb", "first_paint_ms"): 1.03,
               ("offscreen", "cpu_ms"): 1.05, ("xcb", "cpu_ms"): 1.05,
               ("offscreen", "peak_rss_mib"): 1.05, ("xcb", "peak_rss_mib"): 1.05}
EMPTY_WINDOW_LIMITS = {("offscreen", "first_paint_ms"): 1.7, ("xcb", "first_paint_ms"): 1.4,
                       ("offscreen", "cpu_ms"): 1.7, ("xcb", "cpu_ms"): 1.4,
                       ("offscreen", "peak_rss_mib"): 1.30, ("xcb", "peak_rss_mib"): 1.30}


def startup(platform, prefix=()):
    out = subprocess.run([*prefix, "/usr/bin/python3", os.path.join(here, "startup.py"), bin_dir, platform, str(STARTUP_ROUNDS)],
                         check=True, capture_output=True, text=True).stdout
    result = json.loads(out.strip().splitlines()[-1])
    lpt, fair, empty = result["lptlab"], result["text_window"], result["empty_window"]
    for figure, key, unit in (("start-up to first paint", "first_paint_ms", "ms"),
                              ("CPU time to first paint", "cpu_ms", "ms"),
                              ("peak RSS at first paint", "peak_rss_mib", "MiB")):
        row(f"{figure}, {platform}: vs same texts, same fonts", lpt[key], unit, fair[key], FAIR_LIMITS[(platform, key)],
            fair["ratio"][key])
        row("  vs an empty window (regression guard)", lpt[key], unit, empty[key], EMPTY_WINDOW_LIMITS[(platform, key)],
            empty["ratio"][key])


def register_path():
    out = subprocess.run([os.path.join(bin_dir, "bench_register_path"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    medians = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}
    # CPU time: on a shared machine, wall time also counts the time the
    # benchmark waited for a core.
    ns = {name: b["cpu_time"] for name, b in medians.items()}
    row("ReadData through the library vs exported no-op + virtual read", ns["LibraryReadData"], "ns",
        ns["CallFloorRead"], 1.5)
    row("WriteData through the library vs exported no-op + virtual write", ns["LibraryWriteData"], "ns",
        ns["CallFloorWrite"], 1.5)
    paints = medians["ReadCommand"].get("data_box_paints_per_command", 0)
    if paints < 0.99:
        raise SystemExit(f"the read command benchmark repainted its data box {paints:.2f} times per command")
    row("read command with repaint, data 0x55/0xAA", ns["ReadCommand"] / 1000, "us", None, 1000, limit_unit="us")
    row("HexText", ns["HexTextOf"], "ns")


def ppdev():
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["bash", "-c", f'source "{here}/../tests/hardware/emulated_pc.sh" && '
                        f'boot_emulated_pc "{work}" "{here}/guest_bench_init.sh" '
                        f'"{bin_dir}/libVALMIRE.so" "{bin_dir}/ppdev_calls"'],
                       check=True, capture_output=True)
        log = open(os.path.join(work, "guest.log")).read()
    figures = {kind: [float(v) for v in re.findall(rf"BENCH {kind}_ns ([0-9.]+)", log)] for kind in ("bare", "library")}
    if not figures["bare"] or len(figures["bare"]) != len(figures["library"]):
        raise SystemExit("the emulated PC gave no paired ppdev figures:\n" + log)
    # Without KVM the emulator's speed drifts from round to round; each round
    # runs both side by side, so their ratio is the steady figure.
    per_round = [lib / bare for lib, bare in zip(figures["library"], figures["bare"])]
    row("ReadData on ppdev (emulated PC) vs bare ioctl, median of rounds", statistics.median(figures["library"]), "ns",
        statistics.median(figures["bare"]), 1.2, statistics.median(per_round))


def board():
    sys.path.insert(0, here)
    from board_report import board_attached
    board_attached(bin_dir, row)


def trace():
    sys.path.insert(0, here)
    from trace_report import trace_write
    trace_write(bin_dir, row)


PARTS = {
    "startup-offscreen": lambda: startup("offscreen"),
    # BENCH_DISPLAY: the first X display number to try (on a machine shared
    # with other virtual displays).
    "startup-xcb": lambda: startup("xcb", prefix=("xvfb-run", "-a", "-n", os.environ.get("BENCH_DISPLAY", "99"),
                                                  "-s", "-screen 0 1024x768x24")),
    "library-calls": register_path,
    "board-attached": board,
    "trace-write": trace,
    "ppdev": ppdev,
}
chosen = sys.argv[2:] or list(PARTS)
unknown = [part for part in chosen if part not in PARTS]
if unknown:
    raise SystemExit(f"unknown part {unknown}; the parts are: {', '.join(PARTS)}")
for part in chosen:
    PARTS[part]()

widths = [max(len(str(r[i])) for r in rows + [("figure", "value", "floor", "ratio", "target", "holds")]) for i in range(6)]
for r in [("figure", "value", "floor", "ratio", "target", "holds")] + rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
