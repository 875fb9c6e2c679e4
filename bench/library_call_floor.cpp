// The floor of ReadData and WriteData as the program calls them: a call
// through a pointer into an exported function of another shared library that
// does nothing, plus the virtual register access on the simulated port that
// the library makes behind its export.
#include "port_backend.h"
#include "simulated_port.h"
#include "valmire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

template <class F> F doNothing(const char *name)
{
    static void *handle = dlopen(DO_NOTHING_LIBRARY, RTLD_NOW);
    void *function = handle ? dlsym(handle, name) : nullptr;
    if (!function) {
        std::fprintf(stderr, "bench: %s: %s\n", name, dlerror());
        std::exit(2);
    }
    return reinterpret_cast<F>(function);
}

void CallFloorRead(benchmark::State &state)
{
    const auto exported = doNothing<decltype(&ReadData)>("DoNothingRead");
    valmire::SimulatedPort simulated(0x378, valmire::SimulatedPlug::None);
    valmire::PortBackend *port = &simulated;
    for (auto _ : state) {
        benchmark::DoNotOptimize(port); // a real virtual call, as behind the export
        benchmark::DoNotOptimize(exported(0x378));
        benchmark::DoNotOptimize(port->readRegister(0x378));
    }
}
BENCHMARK(CallFloorRead);

void CallFloorWrite(benchmark::State &state)
{
    const auto exported = doNothing<decltype(&WriteData)>("DoNothingWrite");
    valmire::SimulatedPort simulated(0x378, valmire::SimulatedPlug::None);
    valmire::PortBackend *port = &simulated;
    int16_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(port);
        value = static_cast<int16_t>((value + 1) & 0xFF);
        exported(0x378, value);
        port->writeRegister(0x378, static_cast<uint8_t>(value));
    }
}
BENCHMARK(CallFloorWrite);

} // namespace
