"""WriteData with the board's logic trace on against off, for report.py."""
import json
import os
import subprocess


def trace_write(bin_dir, row):
    out = subprocess.run([os.path.join(bin_dir, "bench_trace_write"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    medians = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}
    on, off = medians["WriteDataTraceOn"], medians["WriteDataTraceOff"]
    row("WriteData, board attached: logic trace on vs off", on["cpu_time"], "ns", off["cpu_time"], 2.0)
    # At this, the fastest rate a program can write, the trace counts what it could not keep.
    row("  changes the trace lost at that rate, per million", on["lost_per_million"], "", None, 0, limit_unit="")
    paced = medians["WriteDataTraceOnAtPortRateLoaded"]
    row("  lost at a real port's top rate (1 write/us) beside two busy loops, per million",
        paced["lost_per_million"], "", None, 0, limit_unit="")

    # A part plugged in: its run in every program, for the part's answers.
    for what, plugged, floor in [("WriteData, printer plugged in vs trace on, nothing plugged", "WriteDataPrinterPlugged", on),
                                 ("WriteData, LCD plugged in vs trace on, nothing plugged", "WriteDataLcdPlugged", on),
                                 ("ReadData (status), printer plugged in vs trace on, nothing plugged",
                                  "ReadStatusPrinterPlugged", medians["ReadStatusTraceOn"]),
                                 ("ReadData (status), LCD plugged in vs trace on, nothing plugged",
                                  "ReadStatusLcdPlugged", medians["ReadStatusTraceOn"])]:
        row(what, medians[plugged]["cpu_time"], "ns", floor["cpu_time"], 1.5)
