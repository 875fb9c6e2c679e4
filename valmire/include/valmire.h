/* The port-access library's whole interface: three C functions whose
 * addresses and values are 16-bit signed (addresses above 0x7FFF arrive as
 * negative numbers: 0xD010 is -12272), and the names of the registers' bits.
 * The library defines the functions; the program, which loads the library by
 * name, derives its function-pointer types from them, and so do the test and
 * benchmark drivers. The bit names are the library's own: it wires its
 * simulated port and the lab board by them. */
#ifndef VALMIRE_H
#define VALMIRE_H

#include <stdint.h>

#define VALMIRE_API __attribute__((visibility("default")))

/* The three registers, as offsets from the port's base address. */
#define VALMIRE_DATA_OFFSET 0    /* data, pins 2-9 (D0-D7) */
#define VALMIRE_STATUS_OFFSET 1  /* status, read only */
#define VALMIRE_CONTROL_OFFSET 2 /* control */

/* Status register (base + 1): five input pins. A pin's level is its bit,
 * except BUSY, which the port inverts: bit 7 at 0 means BUSY is high.
 * Bits 0-2 are not wired and read 1. */
#define VALMIRE_STATUS_ERROR 0x08     /* bit 3, pin 15 /ERROR */
#define VALMIRE_STATUS_SELECT 0x10    /* bit 4, pin 13 SELECT */
#define VALMIRE_STATUS_PAPER_END 0x20 /* bit 5, pin 12 PE (paper end) */
#define VALMIRE_STATUS_ACK 0x40       /* bit 6, pin 10 /ACK */
#define VALMIRE_STATUS_BUSY 0x80      /* bit 7, pin 11 BUSY, inverted */
/* The status bits that are the inverse of their pin's level. */
#define VALMIRE_STATUS_INVERTED VALMIRE_STATUS_BUSY

/* Control register (base + 2): four output pins and two settings. The port
 * inverts /STROBE, /AUTOFD and /SELECT IN: bit 0 at 1 makes pin 1 low.
 * Bits 6 and 7 do not exist and read 1. */
#define VALMIRE_CONTROL_STROBE 0x01     /* bit 0, pin 1  /STROBE, inverted */
#define VALMIRE_CONTROL_AUTOFD 0x02     /* bit 1, pin 14 /AUTOFD, inverted */
#define VALMIRE_CONTROL_INIT 0x04       /* bit 2, pin 16 /INIT, not inverted */
#define VALMIRE_CONTROL_SELECT_IN 0x08  /* bit 3, pin 17 /SELECT IN, inverted */
#define VALMIRE_CONTROL_IRQ_ENABLE 0x10 /* bit 4, no pin: interrupt on /ACK */
#define VALMIRE_CONTROL_DIRECTION 0x20  /* bit 5, no pin: 1 makes D0-D7 inputs */
/* The control bits that are the inverse of their pin's level. */
#define VALMIRE_CONTROL_INVERTED (VALMIRE_CONTROL_STROBE | VALMIRE_CONTROL_AUTOFD | VALMIRE_CONTROL_SELECT_IN)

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
