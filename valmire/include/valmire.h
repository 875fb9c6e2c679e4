/* The port-access library's whole interface: three C functions whose
 * addresses and values are 16-bit signed (addresses above 0x7FFF arrive as
 * negative numbers: 0xD010 is -12272). The library defines them; the
 * program, which loads the library by name, derives its function-pointer
 * types from them, and so do the test and benchmark drivers. */
#ifndef VALMIRE_H
#define VALMIRE_H

#include <stdint.h>

#define VALMIRE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The BIOS data area word at real-mode segment:offset: the first parallel
 * port's base at 0x40:0x08 (physical 0x408). */
VALMIRE_API int16_t GetLPT1Addr(int16_t segment, int16_t offset);

/* The byte held by the register at an I/O address, 0 to 255. */
VALMIRE_API int16_t ReadData(int16_t port);

/* Writes the value's low byte to the register at an I/O address. */
VALMIRE_API void WriteData(int16_t port, int16_t value);

#ifdef __cplusplus
}
#endif

#endif
