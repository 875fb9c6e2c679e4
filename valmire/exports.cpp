// The library's whole public face: three C functions with 16-bit signed
// arguments and results, called by the program after it loads the library
// by name. Everything else in the library is hidden. No exception ever
// leaves them: a C caller could not catch it, and its program would abort.
#include "valmire.h"

#include "absent_port.h"
#include "backend_choice.h"
#include "bios_data_area.h"
#include "port_bits.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// What stands in when no port could be set up at all (memory ran out).
std::unique_ptr<valmire::PortBackend> choosePort() noexcept
{
    const char *why = "an unknown failure";
    try {
        return valmire::chooseBackend();
    } catch (const std::bad_alloc &) {
        why = "out of memory";
    } catch (const std::exception &error) {
        why = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "VALMIRE: cannot set up the port (%s): it behaves as absent, reading 0xFF and ignoring writes\n",
                 why);
    try {
        return std::make_unique<valmire::AbsentPort>("no port");
    } catch (...) {
        return nullptr;
    }
}

// The port chosen at the first call; it lives as long as the process.
valmire::PortBackend *port()
{
    static const std::unique_ptr<valmire::PortBackend> backend = choosePort();
    return backend.get();
}

// Says once that a call failed inside the library, and how it answered.
void reportFailure(const char *call) noexcept
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "VALMIRE: %s failed inside the library (out of memory?): reads give 0xFF, writes are dropped\n",
                     call);
}

// Addresses above 0x7FFF arrive as negative numbers.
uint16_t ioAddress(int16_t port) { return static_cast<uint16_t>(port); }

} // namespace

int16_t GetLPT1Addr(int16_t segment, int16_t offset)
{
    try {
        valmire::PortBackend *backend = port();
        // Segment and offset are 16-bit unsigned in real mode, like addresses.
        return backend ? static_cast<int16_t>(backend->biosWord(valmire::realModeAddress(ioAddress(segment), ioAddress(offset))))
                       : 0;
    } catch (...) {
        reportFailure("GetLPT1Addr");
        return 0;
    }
}

int16_t ReadData(int16_t address)
{
    try {
        valmire::PortBackend *backend = port();
        return backend ? backend->readRegister(ioAddress(address)) : valmire::kEmptyBus;
    } catch (...) {
        reportFailure("ReadData");
        return valmire::kEmptyBus;
    }
}

void WriteData(int16_t address, int16_t value)
{
    try {
        if (valmire::PortBackend *backend = port())
            backend->writeRegister(ioAddress(address), static_cast<uint8_t>(value & 0xFF));
    } catch (...) {
        reportFailure("WriteData");
    }
}
