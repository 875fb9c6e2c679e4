// A port-access library that records every call, to count register reads.
// The port answers 0x378 for LPT1 and 0x5A from every register.
#include "valmire.h"

#include <cstdint>
#include <cstdio>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string &calls()
{
    static std::string log;
    return log;
}
void record(const char *format, int a, int b = 0)
{
    char entry[48];
    std::snprintf(entry, sizeof entry, format, a, b);
    calls() += entry;
}
} // namespace

FAKE_EXPORT int16_t GetLPT1Addr(int16_t segment, int16_t offset)
{
    record("bios %d:%d;", segment, offset);
    return 0x378;
}

FAKE_EXPORT int16_t ReadData(int16_t port)
{
    record("r %X;", static_cast<uint16_t>(port));
    return 0x5A;
}

FAKE_EXPORT void WriteData(int16_t port, int16_t value)
{
    record("w %X=%d;", static_cast<uint16_t>(port), value);
}

// For the tests: the calls so far ("r 37A;r 379;"), and forgetting them.
FAKE_EXPORT const char *FakeCalls() { return calls().c_str(); }
FAKE_EXPORT void FakeClearCalls() { calls().clear(); }
