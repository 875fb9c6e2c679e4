// ReadData and WriteData through the loaded library while a lab board is
// attached: the board's side runs its real watch on a thread (it sleeps on
// the shared futex between writes), in a runtime folder of its own. Also
// reports how often a write had to wake the board, i.e. made a system call.
#include "board_host.h"
#include "port_library.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("VALMIRE_PORT", "sim");
    qunsetenv("VALMIRE_SIM_BASE");
    std::string why;
    auto board = valmire::BoardHost::create(0x378, why);
    if (!board) {
        std::fprintf(stderr, "bench_board_attached: %s\n", why.c_str());
        return 1;
    }
    board->start(board->pins().writes.load(), [] { ++boardWakes; });
    library().load();
    library().readData(0x379); // attaches

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    board.reset();
    return 0;
}
