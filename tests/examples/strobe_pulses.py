#!/usr/bin/python3
"""Prints, one per line, the byte on the data pins at each /STROBE pulse of
a logic trace saved by lptlab-board (VCD): what a printer would have taken.
A byte that changed while /STROBE was low shows as BEFORE/AFTER, and a
pulse still low at the trace's end is marked "(left low)".
Usage: strobe_pulses.py TRACE.vcd"""
import re
import sys

text = open(sys.argv[1], encoding="ascii").read()
header, _, body = text.partition("$enddefinitions $end")
names = dict(re.findall(r"\$var wire 1 (\S+) (\S+) \$end", header))
levels = {}


def data():
    return sum(levels.get(f"D{bit}", 0) << bit for bit in range(8))


strobe_low_with = None  # the byte when /STROBE went low, while it is low
pulses = []
for token in body.split():
    if token.startswith("#") or token.startswith("$"):
        continue
    name, level = names[token[1:]], int(token[0])
    was_low = levels.get("nSTROBE") == 0
    levels[name] = level
    if name == "nSTROBE" and level == 0 and not was_low:
        strobe_low_with = data()
    elif name == "nSTROBE" and level == 1 and strobe_low_with is not None:
        after = data()
        pulses.append(f"{strobe_low_with:02X}" if after == strobe_low_with else f"{strobe_low_with:02X}/{after:02X}")
        strobe_low_with = None
if strobe_low_with is not None:
    pulses.append(f"{strobe_low_with:02X} (left low)")
print("\n".join(pulses))
