// ReadData and WriteData through the loaded library while a lab board is
// attached: the board's side runs its real watch on a thread (it sleeps on
// the shared futex between writes), in a runtime folder of its own. Also
// reports how often a write had to wake the board, i.e. made a system call.
#include "bench_board.h"
#include "port_library.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

PortLibrary &library()
{
    static PortLibrary port({QStringLiteral(LPTLAB_LIBRARY_DIR)});
    return port;
}

std::atomic<long> boardWakes{0};

void BoardAttachedReadData(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(library().readData(0x379));
}
BENCHMARK(BoardAttachedReadData);

void BoardAttachedWriteData(benchmark::State &state)
{
    int16_t value = 0;
    const long wakesBefore = boardWakes;
    for (auto _ : state)
        library().writeData(0x378, static_cast<int16_t>(++value & 0xFF));
    // Each time the board showed writes it slept again, and the next write woke it.
    state.counters["wakes_per_million_writes"] =
        1e6 * static_cast<double>(boardWakes - wakesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BoardAttachedWriteData);

// From a write to the board's watch noticing it (before the window paints):
// the part of "shown within one screen frame" that crosses processes.
void WriteSeenByBoard(benchmark::State &state)
{
    int16_t value = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the board is asleep again
        const long before = boardWakes;
        const auto start = std::chrono::steady_clock::now();
        library().writeData(0x378, static_cast<int16_t>(++value & 0xFF));
        while (boardWakes == before)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(WriteSeenByBoard)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    auto board = startBenchBoard("bench_board_attached", [] { ++boardWakes; });
    return runWithBoardAttached(argc, argv, library(), board);
}
