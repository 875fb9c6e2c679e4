/*
 * Writes a span of a LogicTrace as a value change dump, with stamps counted from the span's start.
 * whyNotSavable checks the span first. vcdTickNs picks the coarsest power-of-ten step that still
 * gives each change its own stamp, and writeHeader states the span, the step and the losses before
 * defining one wire per trace signal. writeVcd then gives every pin's level at the start and, at
 * each later record, only the pins that changed. saveVcd writes to ReplacingFile's fresh path and
 * commits only after the write succeeded.
 */
#include "vcd_writer.h"

#include "replacing_file.h"
#include "trace_signals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace logic {

namespace {

// VCD identifier codes: one printable character each, from '!'.
char code(std::size_t signal) { return static_cast<char>('!' + signal); }

// '1' when the pin's bit is set in levels.
char level(uint32_t levels, int pin) { return levels & valmire::pinBit(pin) ? '1' : '0'; }

// What the trace could not keep, as it bears on the span [fromNs, toNs].
void writeLosses(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    if (trace.forgotten())
        out << "  Recording began at " << trace.begunNs() << " ns; the " << trace.forgotten()
            << " oldest changes, up to " << trace.forgottenUntilNs()
            << " ns, were forgotten (the trace keeps the newest " << trace.capacity()
            << "): it holds the pins from " << trace.firstNs() << " ns on.\n";
    if (trace.outOfMemory())
        out << "  Memory ran out: the trace stopped growing, and the changes after that are counted as lost.\n";
    uint64_t lostInSpan = 0;
    bool exact = true;
    // Lists only gaps that overlap the span, from their first place to trace.gapEndNs; their times
    // are given relative to fromNs.
    for (const TraceGap &gap : trace.gaps()) {
        // A gap's changes lie after its first place and before the next change kept.
        if (gap.afterNs > toNs || trace.gapEndNs(gap) < fromNs)
            continue;
        lostInSpan += gap.changes;
        exact = exact && gap.exact;
        out << "  " << (gap.exact ? "" : "At least ") << gap.changes << " changes lost ";
        // A gap whose two ends coincide within the span is given as one place; any other as a
        // range.
        if (gap.untilNs == gap.afterNs && gap.afterNs >= fromNs)
            out << "after " << gap.afterNs - fromNs << " ns";
        else
            out << "between " << gap.afterNs - fromNs << " ns and " << trace.gapEndNs(gap) - fromNs << " ns";
        out << (gap.exact ? "" : "; how many more is unknown (another program upset the recording)") << ".\n";
    }
    // The total is exact only if every gap counted was.
    out << "  Changes lost in this span: " << (exact ? "" : "at least ") << lostInSpan << ".\n";
}

// A timescale as VCD writes it: "100 ms".
std::string timescaleText(int64_t tickNs)
{
    // Uses the largest unit not above the step: 100000 ns gives "100 us", and 1000 ns gives "1
    // us".
    static constexpr std::pair<int64_t, const char *> kUnits[] = {{1'000'000'000, "s"}, {1'000'000, "ms"}, {1'000, "us"}, {1, "ns"}};
    for (const auto &[unitNs, name] : kUnits)
        if (tickNs >= unitNs)
            return std::to_string(tickNs / unitNs) + ' ' + name;
    return "1 ns";
}

void writeHeader(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs, int64_t tickNs)
{
    const std::string timescale = timescaleText(tickNs);
    out << "$version lptlab-board $end\n";
    // These words are the ones monotonicOrigin looks for, so reading the file back puts its times
    // on the same clock.
    out << "$comment\n  Parallel port pins, from " << fromNs << " ns to " << toNs
        << " ns on the monotonic clock; levels as on the connector (n: active low).\n";
    out << "  Times in steps of " << timescale
        << ", the coarsest step that gives every change in this span a time of its own"
        << " (each time is the step its change happened in).\n";
    writeLosses(out, trace, fromNs, toNs);
    out << "$end\n";
    out << "$timescale " << timescale << " $end\n$scope module lpt $end\n";
    for (std::size_t i = 0; i < kTraceSignals.size(); ++i)
        out << "$var wire 1 " << code(i) << ' ' << kTraceSignals[i].vcdName << " $end\n";
    out << "$upscope $end\n$enddefinitions $end\n";
}

} // namespace

int64_t vcdTickNs(const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    toNs = std::max(toNs, fromNs);
    const auto &records = trace.records();
    // The shortest time between the span's start and its first change, and
    // between one change and the next (changes at the same instant share it anyway).
    int64_t shortest = std::max<int64_t>(toNs - fromNs, 1);
    int64_t previous = fromNs;
    // Starts after the record in force at fromNs; when indexAt is negative, it starts at the first
    // record.
    for (std::size_t next = static_cast<std::size_t>(std::max<std::ptrdiff_t>(trace.indexAt(fromNs) + 1, 0));
         next < records.size() && records[next].timeNs <= toNs; ++next) {
        if (records[next].timeNs > previous)
            shortest = std::min(shortest, records[next].timeNs - previous);
        previous = records[next].timeNs;
    }
    int64_t tick = 1;
    // Shortest gap 2500 ns: the step grows 1, 10, 100, 1000 and stops, since 10000 > 2500. Every
    // gap is then at least one step, so no two change times share a stamp.
    while (tick < kCoarsestVcdTickNs && tick * 10 <= shortest)
        tick *= 10;
    return tick;
}

std::string whyNotSavable(const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    // An empty reason means the span can be saved.
    if (trace.empty())
        return "the trace holds nothing yet";
    if (toNs < fromNs)
        return "the span ends before it starts";
    if (!trace.holds(fromNs))
        return trace.forgotten() && fromNs < trace.firstNs()
                   ? "the trace no longer holds the start of that span: it has forgotten what came before "
                         + std::to_string(trace.firstNs()) + " ns"
                   : "the trace does not hold the start of that span: it began at " + std::to_string(trace.firstNs()) + " ns";
    return {};
}

void writeVcd(std::ostream &out, const LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    toNs = std::max(toNs, fromNs);
    // Readers such as sigrok's make a sample of every tick: a step that fits
    // the program's pace keeps a file of seconds small for them.
    const int64_t tick = vcdTickNs(trace, fromNs, toNs);
    writeHeader(out, trace, fromNs, toNs, tick);
    const auto &records = trace.records();
    const std::ptrdiff_t index = trace.indexAt(fromNs);
    // With no record in force at fromNs, every pin starts low.
    uint32_t levels = index >= 0 ? records[static_cast<std::size_t>(index)].levels : 0;
    out << "#0\n$dumpvars\n";
    for (std::size_t i = 0; i < kTraceSignals.size(); ++i)
        out << level(levels, kTraceSignals[i].pin) << code(i) << '\n';
    out << "$end\n";
    int64_t stamped = 0;
    // Each record after the one in force at fromNs, up to toNs, gives one stamp.
    for (std::size_t next = static_cast<std::size_t>(index + 1); next < records.size(); ++next) {
        const TraceRecord &record = records[next];
        if (record.timeNs > toNs)
            break;
        // Stamps round down: a change 2500 ns into the span with a 1000 ns step gets #2.
        stamped = (record.timeNs - fromNs) / tick;
        out << '#' << stamped << '\n';
        for (std::size_t i = 0; i < kTraceSignals.size(); ++i) {
            const int pin = kTraceSignals[i].pin;
            // Only pins whose level changed are written.
            if (level(record.levels, pin) != level(levels, pin))
                out << level(record.levels, pin) << code(i) << '\n';
        }
        levels = record.levels;
    }
    // Readers that act on a time stamp's changes only when time moves on
    // need a stamp after the last change, even one at the span's very end.
    out << '#' << std::max((toNs - fromNs + tick - 1) / tick, stamped + 1) << '\n';
}

void writeVcd(std::ostream &out, const LogicTrace &trace)
{
    // The whole trace, from its first change to its end.
    writeVcd(out, trace, trace.firstNs(), trace.endNs());
}

bool writeVcdFile(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // errno is cleared so the reason reflects this write; EIO stands in when the stream fails
    // without setting errno.
    errno = 0;
    if (out)
        writeVcd(out, trace, fromNs, toNs);
    out.close();
    if (!out) {
        whyNot = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

bool saveVcd(const std::string &path, const LogicTrace &trace, int64_t fromNs, int64_t toNs, std::string &whyNot)
{
    whyNot = whyNotSavable(trace, fromNs, toNs);
    if (!whyNot.empty())
        return false;
    ReplacingFile file;
    // Each step runs only when the one before it succeeded, and whyNot holds the reason of the
    // first step that failed.
    return file.prepare(path, whyNot) && writeVcdFile(file.freshPath(), trace, fromNs, toNs, whyNot) && file.commit(whyNot);
}

} // namespace logic
