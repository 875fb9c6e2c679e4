/* Shows a number on four multiplexed seven-segment digits for a while.
 *
 * Build:  cc show_number.c $(pkg-config --cflags --libs valmire) -o show_number
 * Run:    ./show_number NUMBER [TIME_MS]   (NUMBER 0 to 9999; TIME_MS 0 to 600000, default 5000)
 *
 * Wiring ("Cuatro dígitos multiplexados" on the lab board, lptlab-board
 * --plug digits): the segments a to g and the point on D0 to D7 (pins 2 to
 * 9), shared by the four digits, as on a single digit (see count_digit.c).
 * Each digit's common cathode goes to ground through a transistor whose
 * base is a control pin: the digit lights while that PIN is high. The port
 * inverts /STROBE, /AUTOFD and /SELECT IN, so their control bits are 0 to
 * make the pin high; /INIT is not inverted:
 *
 *   digit  pin  signal      pin high when   control to light it alone
 *   1      1    /STROBE     bit 0 = 0       0x0A
 *   2      14   /AUTOFD     bit 1 = 0       0x09
 *   3      16   /INIT       bit 2 = 1       0x0F
 *   4      17   /SELECT IN  bit 3 = 0       0x03
 *   none                                    0x0B
 *
 * Only one digit is lit at a time; lit in turn fast enough (every digit at
 * least 50 times a second) the eye sees all four at once. The order
 * matters: turn the digit off, change the segments, then turn the next one
 * on; otherwise a digit shows, for a moment, the segments of its neighbour
 * (a "ghost"). */
#include <valmire.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The segments of 0 to 9, bit 0 segment a ... bit 6 segment g. */
static const unsigned char digit_segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
/* The control byte that lights each digit alone, and none. */
static const unsigned char digit_on[4] = {0x0A, 0x09, 0x0F, 0x03};
static const unsigned char all_off = 0x0B;
/* Each digit lit 3 ms: a round of four takes 12 ms, so every digit lights
 * 83 times a second, above the 50 the eye needs to see it steady. */
static const long digit_ns = 3 * 1000000L;

static volatile sig_atomic_t stop = 0;

static void on_ctrl_c(int signal_number)
{
    (void)signal_number;
    stop = 1;
}

static long elapsed_ms(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1000 + (now.tv_nsec - start->tv_nsec) / 1000000;
}

/* Sleeps until `wake` (on the monotonic clock), then moves it on by `ns`.
 * Waking at set times, rather than sleeping 3 ms after each write, keeps
 * the rounds at their pace on a busy PC: a late wake-up shortens the next
 * pause instead of slowing every round down. */
static void sleep_until_then_add(struct timespec *wake, long ns)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, wake, NULL) != 0 && !stop)
        ; /* woken early by a signal: sleep on, unless it was Ctrl+C */
    wake->tv_nsec += ns;
    if (wake->tv_nsec >= 1000000000L) {
        wake->tv_sec += 1;
        wake->tv_nsec -= 1000000000L;
    }
}

/* A whole number from min to max, or -1. */
static long number_from(const char *text, long min, long max)
{
    char *end;
    long value = strtol(text, &end, 10);
    return *text == '\0' || *end != '\0' || value < min || value > max ? -1 : value;
}

int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "Uso: show_number NÚMERO [TIEMPO_MS]   (NÚMERO de 0 a 9999)\n");
        return 2;
    }
    long number = number_from(argv[1], 0, 9999);
    if (number < 0) {
        fprintf(stderr, "El número debe ser de 0 a 9999, no «%s».\n", argv[1]);
        return 2;
    }
    long duration = argc > 2 ? number_from(argv[2], 0, 600000) : 5000;
    if (duration < 0) {
        fprintf(stderr, "El tiempo debe ser de 0 a 600000 ms, no «%s».\n", argv[2]);
        return 2;
    }

    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    int16_t data = (int16_t)base, control = (int16_t)(base + 2);

    /* The segments of each digit, leftmost first; no zeros on the left. */
    unsigned char segments[4];
    long rest = number;
    for (int digit = 3; digit >= 0; digit--) {
        segments[digit] = (rest > 0 || digit == 3) ? digit_segments[rest % 10] : 0;
        rest /= 10;
    }

    /* Ctrl+C only asks the loop to end, so that the digits are turned off. */
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_ctrl_c;
    sigaction(SIGINT, &action, NULL);

    printf("Mostrando %ld en los cuatro dígitos del puerto %X durante %ld ms (Ctrl+C para terminar antes)...\n",
           number, base, duration);
    fflush(stdout);
    struct timespec start, wake;
    clock_gettime(CLOCK_MONOTONIC, &start);
    wake = start;
    while (!stop && elapsed_ms(&start) < duration) {
        for (int digit = 0; digit < 4 && !stop; digit++) {
            WriteData(control, all_off);         /* 1. the digit lit before goes off */
            WriteData(data, segments[digit]);    /* 2. this digit's segments */
            WriteData(control, digit_on[digit]); /* 3. this digit on, alone */
            sleep_until_then_add(&wake, digit_ns);
        }
    }
    WriteData(control, all_off);
    WriteData(data, 0);
    printf("Hecho: dígitos apagados.\n");
    return 0;
}
