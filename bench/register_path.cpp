// The cost of a register access as the program makes it: through the loaded
// library, against the simulated backend called directly; the main window's
// read command; HexText.
#include "frm_port_main.h"
#include "port_library.h"
#include "register_addresses.h"
#include "simulated_port.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

PortLibrary &library()
{
    static PortLibrary port({QStringLiteral(LPTLAB_LIBRARY_DIR)});
    return port;
}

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

void SimulatedBackendRead(benchmark::State &state)
{
    valmire::SimulatedPort port(0x378, valmire::SimulatedPlug::None);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&port);
        benchmark::DoNotOptimize(port.readRegister(0x378));
    }
}
BENCHMARK(SimulatedBackendRead);

void SimulatedBackendWrite(benchmark::State &state)
{
    valmire::SimulatedPort port(0x378, valmire::SimulatedPlug::None);
    uint8_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&port);
        port.writeRegister(0x378, ++value);
    }
}
BENCHMARK(SimulatedBackendWrite);

// The I/O of one read command, to subtract from the command's time.
void ThreeLibraryReads(benchmark::State &state)
{
    library().load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(library().readData(0x378));
        benchmark::DoNotOptimize(library().readData(0x37A));
        benchmark::DoNotOptimize(library().readData(0x379));
    }
}
BENCHMARK(ThreeLibraryReads);

void ReadCommand(benchmark::State &state)
{
    frmPortMain window(library());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.readRegisters();
        QCoreApplication::processEvents(); // the repaint it asks for
    }
}
BENCHMARK(ReadCommand);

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
