// The floor of a call into the port-access library: a shared library whose
// exported functions have the signatures of ReadData and WriteData and do
// nothing.
#include <cstdint>

#define FLOOR_EXPORT extern "C" __attribute__((visibility("default")))

FLOOR_EXPORT int16_t DoNothingRead(int16_t address) { return address; }
FLOOR_EXPORT void DoNothingWrite(int16_t, int16_t) {}
