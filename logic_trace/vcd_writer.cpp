#include "vcd_writer.h"

#include "trace_signals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace logic {

namespace {

// VCD identifier codes: one printable character each, from '!'.
char code(std::size_t signal) { return static_cast<char>('!' + signal); }

char level(uint32_t levels, int pin) { return levels & valmire::pinBit(pin) ? '1' : '0'; }

void writeHeader(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    out << "$version lptlab-board $end\n";
    out << "$comment\n  Parallel port pins, from " << fromNs << " ns to " << toNs
        << " ns on the monotonic clock; levels as on the connector (n: active low).\n";
    uint64_t lostInSpan = 0;
    for (const TraceGap &gap : trace.gaps())
        if (gap.afterNs >= fromNs && gap.afterNs <= toNs) {
            lostInSpan += gap.changes;
            out << "  " << gap.changes << " changes lost after " << gap.afterNs - fromNs << " ns.\n";
        }
    out << "  Changes lost in this span: " << lostInSpan << ".\n$end\n";
    out << "$timescale 1 ns $end\n$scope module lpt $end\n";
    for (std::size_t i = 0; i < kTraceSignals.size(); ++i)
        out << "$var wire 1 " << code(i) << ' ' << kTraceSignals[i].vcdName << " $end\n";
    out << "$upscope $end\n$enddefinitions $end\n";
}

} // namespace

void writeVcd(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    toNs = std::max(toNs, fromNs);
    writeHeader(out, trace, fromNs, toNs);
    const auto &records = trace.records();
    std::ptrdiff_t index = trace.indexAt(fromNs);
    uint32_t levels = index >= 0 ? records[static_cast<std::size_t>(index)].levels : 0;
    out << "#0\n$dumpvars\n";
    for (std::size_t i = 0; i < kTraceSignals.size(); ++i)
        out << level(levels, kTraceSignals[i].pin) << code(i) << '\n';
    out << "$end\n";
    int64_t stamped = 0;
    for (std::size_t next = static_cast<std::size_t>(index + 1); next < records.size(); ++next) {
        const TraceRecord &record = records[next];
        if (record.timeNs > toNs)
            break;
        stamped = record.timeNs - fromNs;
        out << '#' << stamped << '\n';
        for (std::size_t i = 0; i < kTraceSignals.size(); ++i) {
            const int pin = kTraceSignals[i].pin;
            if (level(record.levels, pin) != level(levels, pin))
                out << level(record.levels, pin) << code(i) << '\n';
        }
        levels = record.levels;
    }
    // Readers that act on a time stamp's changes only when time moves on
    // need a stamp after the last change, even one at the span's very end.
    out << '#' << std::max(toNs - fromNs, stamped + 1) << '\n';
}

void writeVcd(std::ostream &out, const LogicTrace &trace)
{
    writeVcd(out, trace, trace.firstNs(), trace.lastNs() + 1);
}

bool saveVcd(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        whyNot = std::strerror(errno);
        return false;
    }
    writeVcd(file, trace, fromNs, toNs);
    file.flush();
    if (!file) {
        whyNot = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace logic
