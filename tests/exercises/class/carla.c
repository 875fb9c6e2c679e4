/*
 * Writes 0x0F once to the data register at the base address that GetLPT1Addr(0x40, 0x08) returns.
 */
#include <valmire.h>

int main(void)
{
    unsigned base = GetLPT1Addr(0x40, 0x08)
    WriteData((int16_t)base, 0x0F);
    return 0;
}
