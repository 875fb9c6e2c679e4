/* Counts from 0 to 9 on a seven-segment digit.
 *
 * Build:  cc count_digit.c $(pkg-config --cflags --libs valmire) -o count_digit
 * Run:    ./count_digit [PAUSE_MS]   (pause between numbers, 0 to 10000 ms, default 500)
 *
 * Wiring (a common-cathode digit, "Un dígito de siete segmentos" on the
 * lab board, lptlab-board --plug digit): segments a to g on D0 to D6
 * (pins 2 to 8), the point on D7 (pin 9), each through its resistor; the
 * common cathode to ground (pins 18 to 25). A segment lights while its
 * data bit is 1:
 *
 *      aaa         bit:  7  6  5  4  3  2  1  0
 *     f   b        seg: dp  g  f  e  d  c  b  a
 *      ggg
 *     e   c
 *      ddd  dp                                                          */
#include <valmire.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The segments of 0 to 9, bit 0 segment a ... bit 6 segment g. */
static const unsigned char digit_segments[10] = {
    0x3F, /* 0: a b c d e f   */
    0x06, /* 1: b c           */
    0x5B, /* 2: a b d e g     */
    0x4F, /* 3: a b c d g     */
    0x66, /* 4: b c f g       */
    0x6D, /* 5: a c d f g     */
    0x7D, /* 6: a c d e f g   */
    0x07, /* 7: a b c         */
    0x7F, /* 8: all seven     */
    0x6F, /* 9: a b c d f g   */
};

static void pause_ms(long ms)
{
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

int main(int argc, char *argv[])
{
    long pause = 500;
    if (argc > 1) {
        char *end;
        pause = strtol(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || pause < 0 || pause > 10000) {
            fprintf(stderr, "La pausa debe ser de 0 a 10000 ms, no «%s».\n", argv[1]);
            return 2;
        }
    }

    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    printf("Contando de 0 a 9 en el dígito del puerto %X...\n", base);
    fflush(stdout);

    for (int n = 0; n <= 9; n++) {
        WriteData((int16_t)base, digit_segments[n]); /* the segments are the data register */
        pause_ms(pause);
    }
    printf("Hecho: el dígito muestra el 9.\n");
    return 0;
}
