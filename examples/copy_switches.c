/* Copies the five status switches to the data LEDs until Ctrl+C.
 *
 * Build:  cc copy_switches.c $(pkg-config --cflags --libs valmire) -o copy_switches
 * Run:    ./copy_switches
 *
 * The status register (base + 1) holds the five input pins in bits 3-7:
 *   bit 3 /ERROR (pin 15), bit 4 SELECT (pin 13), bit 5 PE (pin 12),
 *   bit 6 /ACK (pin 10), bit 7 BUSY (pin 11), which the port inverts.
 * Each LED D0-D4 shows its switch's level: lit for a switch at 1 (high). */
#include <valmire.h>

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static volatile sig_atomic_t stop = 0;

static void on_ctrl_c(int signal_number)
{
    (void)signal_number;
    stop = 1;
}

int main(void)
{
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }

    /* Ctrl+C only asks the loop to end, so that the program says goodbye. */
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_ctrl_c;
    sigaction(SIGINT, &action, NULL);

    printf("Copiando los interruptores de estado a los LED de datos del puerto %X. Ctrl+C para terminar.\n", base);
    fflush(stdout);
    while (!stop) {
        unsigned status = (uint16_t)ReadData((int16_t)(base + 1));
        unsigned levels = ((status ^ 0x80) >> 3) & 0x1F; /* undo BUSY's inversion, bits 3-7 to 0-4 */
        WriteData((int16_t)base, (int16_t)levels);
        struct timespec pause = {0, 10 * 1000000L}; /* 10 ms: fast enough for a hand on a switch */
        nanosleep(&pause, NULL);
    }
    printf("\nFin: los LED se quedan como estaban.\n");
    return 0;
}
