"""The register path with a lab board attached, for report.py."""
import json
import os
import subprocess


def board_attached(bin_dir, row):
    out = subprocess.run([os.path.join(bin_dir, "bench_board_attached"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    medians = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}
    row("ReadData through the library, board attached", medians["BoardAttachedReadData"]["real_time"], "ns",
        limit=50, limit_unit="ns")
    write = medians["BoardAttachedWriteData"]
    row("WriteData through the library, board attached", write["real_time"], "ns", limit=50, limit_unit="ns")
    # A write makes a system call only to wake a sleeping board: once per frame at most.
    row("  writes that woke the board, per million", write["wakes_per_million_writes"], "", limit=100, limit_unit="")
    # Against one frame at 60 Hz; the window's repaint comes on top.
    row("a write seen by the board", medians["WriteSeenByBoard/iterations:50/manual_time"]["real_time"], "us",
        limit=16700, limit_unit="us")
