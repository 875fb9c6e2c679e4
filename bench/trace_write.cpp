// WriteData through the loaded library with a lab board attached, with the
// board's logic trace off and then on: on, every write also puts its pin
// levels and the time in the capture ring, and the board's recorder drains
// the ring on its thread, as while the trace window is open. Also reports
// how many changes the trace lost at this, the fastest, rate.
#include "bench_board.h"
#include "port_library.h"
#include "trace_recorder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

PortLibrary &library()
{
    static PortLibrary port({QStringLiteral(LPTLAB_LIBRARY_DIR)});
    return port;
}

std::unique_ptr<valmire::BoardHost> board;

void writeAll(benchmark::State &state)
{
    int16_t value = 0;
    for (auto _ : state)
        library().writeData(0x378, static_cast<int16_t>(++value & 0xFF));
}

void WriteDataTraceOff(benchmark::State &state) { writeAll(state); }
BENCHMARK(WriteDataTraceOff);

void WriteDataTraceOn(benchmark::State &state)
{
    logic::TraceRecorder recorder;
    recorder.start(valmire::boardTrace(board->layout()), [] { return 0u; });
    writeAll(state);
    recorder.stop();
    const auto [kept, lost] = recorder.read([](const logic::LogicTrace &trace) {
        return std::make_pair(trace.records().size() + trace.forgotten(), trace.dropped());
    });
    state.counters["changes_recorded"] = static_cast<double>(kept);
    state.counters["lost_per_million"] = 1e6 * static_cast<double>(lost) / static_cast<double>(state.iterations());
}
BENCHMARK(WriteDataTraceOn);

} // namespace

int main(int argc, char *argv[])
{
    board = startBenchBoard("bench_trace_write", [] {});
    return runWithBoardAttached(argc, argv, library(), board);
}
