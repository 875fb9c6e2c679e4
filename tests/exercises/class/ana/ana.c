/* Right: 0x0F, then 0xF0, once a classmate's check runs beside this one. */
#include <valmire.h>

#include "rendezvous.h"

int main(void)
{
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (!meet_classmate("ana"))
        return 1;
    WriteData((int16_t)base, 0x0F);
    WriteData((int16_t)base, 0xF0);
    return 0;
}
