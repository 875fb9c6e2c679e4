/* Small programs for lptlab-check's tests, right or wrong on purpose,
 * through the library as a student's program:
 *   lab_fixture running-light PAUSE_MS   D0..D7 lit one at a time, for ever
 *   lab_fixture running-back PAUSE_MS    the same from D7 down (the wrong order)
 *   lab_fixture print TEXT MODE          TEXT, CR and LF on the printer; MODE:
 *       right        the whole handshake
 *       no-strobe    the data only, never /STROBE
 *       no-wait      never waits for BUSY (bytes strobed while it works)
 *       data-late    the data changed while /STROBE is low
 *   lab_fixture copy-switches WAIT_MS    waits before its first access to the port, as
 *                                        a program slow to start, then copies the status
 *                                        switches to D0-D4 every millisecond for ever */
#include <valmire.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void pause_ns(long ns)
{
    struct timespec pause = {ns / 1000000000L, ns % 1000000000L};
    nanosleep(&pause, NULL);
}

static int running_light(unsigned base, long pause_ms, int back)
{
    for (int step = 0;; step = (step + 1) % 8) {
        WriteData((int16_t)base, (int16_t)(1 << (back ? 7 - step : step)));
        pause_ns(pause_ms * 1000000L);
    }
    return 0;
}

static int copy_switches(unsigned base, long wait_ms)
{
    pause_ns(wait_ms * 1000000L);
    for (;;) {
        unsigned status = (uint16_t)ReadData((int16_t)(base + 1));
        WriteData((int16_t)base, (int16_t)(((status ^ 0x80) >> 3) & 0x1F));
        pause_ns(1000000L);
    }
    return 0;
}

static int busy(unsigned base) { return !(ReadData((int16_t)(base + 1)) & 0x80); } /* BUSY is inverted */

static int print(unsigned base, const char *text, const char *mode)
{
    char line[256];
    snprintf(line, sizeof line, "%s\r\n", text);
    const int no_strobe = !strcmp(mode, "no-strobe"), no_wait = !strcmp(mode, "no-wait"), late = !strcmp(mode, "data-late");
    WriteData((int16_t)(base + 2), 0x0C); /* /STROBE high, /INIT high */
    for (const char *c = line; *c; c++) {
        for (int tries = 0; !no_wait && busy(base) && tries < 100000; tries++)
            pause_ns(10000);
        WriteData((int16_t)base, (unsigned char)*c);
        if (no_strobe)
            continue;
        WriteData((int16_t)(base + 2), 0x0D); /* /STROBE low */
        if (late)
            WriteData((int16_t)base, 0x00);
        WriteData((int16_t)(base + 2), 0x0C);
    }
    for (int tries = 0; busy(base) && tries < 100000; tries++)
        pause_ns(10000);
    printf("Impreso: %s\n", text);
    return 0;
}

int main(int argc, char *argv[])
{
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0 || argc < 3)
        return 2;
    if (!strcmp(argv[1], "running-light") || !strcmp(argv[1], "running-back"))
        return running_light(base, atol(argv[2]), !strcmp(argv[1], "running-back"));
    if (!strcmp(argv[1], "copy-switches"))
        return copy_switches(base, atol(argv[2]));
    if (!strcmp(argv[1], "print") && argc == 4)
        return print(base, argv[2], argv[3]);
    return 2;
}
