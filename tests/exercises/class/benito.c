/* Wrong: the values the other way round. */
#include <valmire.h>

int main(void)
{
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    WriteData((int16_t)base, 0xF0);
    WriteData((int16_t)base, 0x0F);
    return 0;
}
