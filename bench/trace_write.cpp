// WriteData through the loaded library with a lab board attached, with the
// board's logic trace off and then on: on, every write also puts its pin
// levels and the time in the capture ring, and the board's recorder drains
// the ring on its thread, as while the trace window is open. Also reports
// how many changes the trace lost at this, the fastest, rate, and at a real
// port's top rate (an I/O cycle a microsecond) with two busy loops beside.
#include "bench_board.h"
#include "peripheral_run.h"
#include "pin_levels.h"
#include "port_library.h"
#include "trace_recorder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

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

// Records while write runs the benchmark's loop; reports what the trace kept and lost.
template <class Write> void recordWhile(benchmark::State &state, Write write)
{
    logic::TraceRecorder recorder;
    recorder.start(valmire::boardTrace(board->layout()), [] { return 0u; });
    write(state);
    recorder.stop();
    const auto [kept, lost] = recorder.read([](const logic::LogicTrace &trace) {
        return std::make_pair(trace.records().size() + trace.forgotten(), trace.dropped());
    });
    state.counters["changes_recorded"] = static_cast<double>(kept);
    state.counters["lost_per_million"] = 1e6 * static_cast<double>(lost) / static_cast<double>(state.iterations());
}

void WriteDataTraceOn(benchmark::State &state) { recordWhile(state, writeAll); }
BENCHMARK(WriteDataTraceOn);

// A write every microsecond, as fast as a real port's I/O cycles go, for
// four seconds, while two threads spin on the machine's cores.
void WriteDataTraceOnAtPortRateLoaded(benchmark::State &state)
{
    std::atomic<bool> spinning{true};
    std::vector<std::thread> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back([&spinning] {
            while (spinning.load(std::memory_order_relaxed)) {
            }
        });
    recordWhile(state, [](benchmark::State &paced) {
        int16_t value = 0;
        int64_t next = valmire::captureClockNs();
        for (auto _ : paced) {
            library().writeData(0x378, static_cast<int16_t>(++value & 0xFF));
            next += 1000;
            while (valmire::captureClockNs() < next) {
            }
        }
    });
    spinning = false;
    for (std::thread &thread : busy)
        thread.join();
}
BENCHMARK(WriteDataTraceOnAtPortRateLoaded)->Iterations(4'000'000)->UseRealTime();

// ReadData with the trace on and nothing plugged: the floor a part is
// measured against (a read records nothing, so the trace costs it nothing).
void readAll(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(library().readData(0x379));
}
void ReadStatusTraceOn(benchmark::State &state)
{
    recordWhile(state, readAll);
}
BENCHMARK(ReadStatusTraceOn);

// The board's side of a part plugged in, as lptlab-board runs it: the
// part's own run takes in the ring every millisecond on a thread.
template <class Loop> void withPart(benchmark::State &state, valmire::SimulatedPlug plug, Loop loop)
{
    valmire::BoardLayout &layout = board->layout();
    valmire::CaptureRingLayout &ring = valmire::boardTrace(layout);
    ring.recording.store(1);
    layout.pins.plug.store(static_cast<uint8_t>(plug));
    std::mutex mutex;
    valmire::PeripheralRun run(plug, ring, valmire::captureClockNs(), valmire::pinLevelWord(layout.pins.load()));
    std::atomic<bool> running{true};
    std::thread drain([&] {
        while (running.load()) {
            {
                const std::lock_guard lock(mutex);
                run.catchUp(valmire::captureClockNs(), 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    library().readData(0x379); // the program sees the part
    loop(state);
    running = false;
    drain.join();
    run.catchUp(valmire::captureClockNs(), 0);
    state.counters["notices"] = static_cast<double>(run.part().notices().given());
    layout.pins.plug.store(static_cast<uint8_t>(valmire::SimulatedPlug::LedBoard));
    ring.recording.store(0);
}

void WriteDataPrinterPlugged(benchmark::State &state) { withPart(state, valmire::SimulatedPlug::Printer, writeAll); }
BENCHMARK(WriteDataPrinterPlugged);
void WriteDataLcdPlugged(benchmark::State &state) { withPart(state, valmire::SimulatedPlug::CharacterLcd, writeAll); }
BENCHMARK(WriteDataLcdPlugged);
void ReadStatusPrinterPlugged(benchmark::State &state) { withPart(state, valmire::SimulatedPlug::Printer, readAll); }
BENCHMARK(ReadStatusPrinterPlugged);
void ReadStatusLcdPlugged(benchmark::State &state) { withPart(state, valmire::SimulatedPlug::CharacterLcd, readAll); }
BENCHMARK(ReadStatusLcdPlugged);

} // namespace

int main(int argc, char *argv[])
{
    board = startBenchBoard("bench_trace_write", [] {});
    return runWithBoardAttached(argc, argv, library(), board);
}
