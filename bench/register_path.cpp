// The cost of a register access as the program makes it, through the loaded
// library (its floor is in library_call_floor.cpp); HexText. The main
// window's read command is in read_command.cpp.
#include "port_library.h"
#include "register_addresses.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The library as the program loads it; the read command uses it too.
PortLibrary &library()
{
    static PortLibrary port({QStringLiteral(LPTLAB_LIBRARY_DIR)});
    return port;
}

namespace {

void LibraryReadData(benchmark::State &state)
{
    library().load();
    for (auto _ : state)
        benchmark::DoNotOptimize(library().readData(0x378));
}
BENCHMARK(LibraryReadData);

void LibraryWriteData(benchmark::State &state)
{
    library().load();
    int16_t value = 0;
    for (auto _ : state)
        library().writeData(0x378, static_cast<int16_t>(++value & 0xFF));
}
BENCHMARK(LibraryWriteData);

void HexTextOf(benchmark::State &state)
{
    int16_t value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(HexText(++value));
}
BENCHMARK(HexTextOf);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VALMIRE_PORT", "sim");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
