/* Sends one byte with the printer handshake (Centronics):
 *   1. put the byte on the data pins;
 *   2. pulse /STROBE (pin 1) low: control bit 0 at 1, then back at 0;
 *   3. wait while the printer says BUSY (pin 11 high), at most 1 second.
 *
 * Build:  cc send_byte.c $(pkg-config --cflags --libs valmire) -o send_byte
 * Run:    ./send_byte [BYTE]   (0 to 255, 0x41 or 65; default 0x41, "A")
 *
 * On the lab board, BUSY is a switch: set it low (0) for a printer that is
 * ready, leave it high to see the time-out. Exit status 0: the printer took
 * the byte; 1: it stayed busy; 2: a wrong argument. */
#include <valmire.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { TIME_OUT_MS = 1000 };

static void pause_us(long us)
{
    struct timespec pause = {us / 1000000, (us % 1000000) * 1000L};
    nanosleep(&pause, NULL);
}

int main(int argc, char *argv[])
{
    long byte = 0x41;
    if (argc > 1) {
        char *end;
        byte = strtol(argv[1], &end, 0);
        if (*argv[1] == '\0' || *end != '\0' || byte < 0 || byte > 255) {
            fprintf(stderr, "El dato debe ser un número de 0 a 255 (por ejemplo 65 o 0x41), no «%s».\n", argv[1]);
            return 2;
        }
    }
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    int16_t data = (int16_t)base, status = (int16_t)(base + 1), control = (int16_t)(base + 2);

    WriteData(data, (int16_t)byte);
    pause_us(1); /* the data settles before the strobe */
    unsigned before = (uint16_t)ReadData(control);
    /* Control bit 0 is /STROBE inverted (valmire.h, man 3 valmire): 1 makes pin 1 low. */
    WriteData(control, (int16_t)(before | VALMIRE_CONTROL_STROBE)); /* /STROBE low */
    pause_us(1);
    WriteData(control, (int16_t)(before & ~VALMIRE_CONTROL_STROBE)); /* /STROBE high again */

    /* Status bit 7 is BUSY inverted: 0 means the printer is busy. */
    for (int waited = 0; !(ReadData(status) & VALMIRE_STATUS_BUSY); waited++) {
        if (waited >= TIME_OUT_MS) {
            printf("La impresora sigue ocupada (BUSY) tras %d ms: no se sabe si tomó el dato %02lX.\n", TIME_OUT_MS, byte);
            return 1;
        }
        pause_us(1000);
    }
    printf("Dato %02lX enviado por el puerto %X.\n", byte, base);
    return 0;
}
