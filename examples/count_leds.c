/* Counts from 0 to 255 in binary on the eight LEDs of the data pins.
 *
 * Build:  cc count_leds.c $(pkg-config --cflags --libs valmire) -o count_leds
 * Run:    ./count_leds [PAUSE_MS]   (pause between numbers, 0 to 10000 ms, default 100)
 *
 * With the lab board lptlab-board running, the LEDs light on it; on a lab
 * PC, on the real port (your user must be in group lp). */
#include <valmire.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void pause_ms(long ms)
{
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

int main(int argc, char *argv[])
{
    long pause = 100;
    if (argc > 1) {
        char *end;
        pause = strtol(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || pause < 0 || pause > 10000) {
            fprintf(stderr, "La pausa debe ser de 0 a 10000 ms, no «%s».\n", argv[1]);
            return 2;
        }
    }

    /* The first parallel port's base address, as the BIOS records it at
     * 0x40:0x08. Addresses cross as 16-bit signed numbers: keep them
     * unsigned here and convert at each call. */
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    printf("Contando de 0 a 255 en los LED de datos del puerto %X...\n", base);
    fflush(stdout);

    for (int n = 0; n <= 255; n++) {
        WriteData((int16_t)base, (int16_t)n); /* the data register is at the base */
        pause_ms(pause);
    }
    printf("Hecho: los LED muestran %d (todos encendidos).\n", ReadData((int16_t)base));
    return 0;
}
