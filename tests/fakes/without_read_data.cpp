// A port-access library that lacks ReadData, to prove the program stops
// before its window shows rather than at the first read.
#include "valmire.h"

int16_t GetLPT1Addr(int16_t, int16_t) { return 0x378; }
void WriteData(int16_t, int16_t) {}
