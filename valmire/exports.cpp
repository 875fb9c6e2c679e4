// The library's whole public face: three C functions with 16-bit signed
// arguments and results, called by the program after it loads the library
// by name. Everything else in the library is hidden.
#include "valmire.h"

#include "backend_choice.h"
#include "bios_data_area.h"

#include <cstdint>
#include <memory>

namespace {

// The port chosen at the first call; it lives as long as the process.
valmire::PortBackend &port()
{
    static const std::unique_ptr<valmire::PortBackend> backend = valmire::chooseBackend();
    return *backend;
}

// Addresses above 0x7FFF arrive as negative numbers.
uint16_t ioAddress(int16_t port) { return static_cast<uint16_t>(port); }

} // namespace

int16_t GetLPT1Addr(int16_t segment, int16_t offset)
{
    // Segment and offset are 16-bit unsigned in real mode, like addresses.
    return static_cast<int16_t>(port().biosWord(valmire::realModeAddress(ioAddress(segment), ioAddress(offset))));
}

int16_t ReadData(int16_t address)
{
    return port().readRegister(ioAddress(address));
}

void WriteData(int16_t address, int16_t value)
{
    port().writeRegister(ioAddress(address), static_cast<uint8_t>(value & 0xFF));
}
