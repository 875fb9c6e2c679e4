/* Turns a stepper motor (28BYJ-48 on its ULN2003 driver board) one turn to
 * the right and one to the left, in half steps.
 *
 * Wiring: IN1-IN4 of the driver board on D0-D3 (pins 2-5), its ground on a
 * ground pin (18-25); the motor's 5 V from its own supply, never the port.
 * A coil is energised while its pin is high. Half steps energise one coil,
 * then two, then the next alone: IN1, IN1+IN2, IN2, IN2+IN3 ... 8 patterns.
 * The gearbox makes 4096 half steps a turn of the shaft.
 *
 * Build:  cc step_motor.c $(pkg-config --cflags --libs valmire) -o step_motor
 * Run:    ./step_motor [PAUSE_MS [HALF_STEPS]]
 *         PAUSE_MS between half steps, 0.1 to 1000 (default 2); HALF_STEPS
 *         each way, 1 to 100000 (default 4096, a turn).
 *
 * The motor follows at most 600 steps a second from standstill (1.7 ms
 * apart): try a pause of 0.5 and watch the board report lost steps.
 * Exit status 0: done; 1: no port; 2: a wrong argument. */
#include <valmire.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The coils on in each half step, D0 = IN1 ... D3 = IN4. */
static const unsigned char HALF_STEPS[8] = {0x01, 0x03, 0x02, 0x06, 0x04, 0x0C, 0x08, 0x09};

static void pause_us(long us)
{
    struct timespec pause = {us / 1000000, (us % 1000000) * 1000L};
    nanosleep(&pause, NULL);
}

static int read_number(const char *text, double least, double most, double *value)
{
    char *end;
    *value = strtod(text, &end);
    return *text != '\0' && *end == '\0' && *value >= least && *value <= most;
}

int main(int argc, char *argv[])
{
    double pause_ms = 2, steps = 4096;
    if (argc > 1 && !read_number(argv[1], 0.1, 1000, &pause_ms)) {
        fprintf(stderr, "La pausa debe ser de 0.1 a 1000 ms, no «%s».\n", argv[1]);
        return 2;
    }
    if (argc > 2 && (!read_number(argv[2], 1, 100000, &steps) || steps != (long)steps)) {
        fprintf(stderr, "Los medios pasos deben ser un número entero de 1 a 100000, no «%s».\n", argv[2]);
        return 2;
    }
    unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    long pause = (long)(pause_ms * 1000 + 0.5), count = (long)steps;

    /* Energise IN1: the rotor settles on it before the first step. */
    WriteData((int16_t)base, HALF_STEPS[0]);
    pause_us(pause);

    printf("A la derecha: %ld medios pasos, %.1f ms entre uno y otro...\n", count, pause_ms);
    fflush(stdout);
    int at = 0;
    for (long i = 0; i < count; i++) {
        at = (at + 1) % 8; /* forward through the sequence: clockwise */
        WriteData((int16_t)base, HALF_STEPS[at]);
        pause_us(pause);
    }
    printf("A la izquierda: %ld medios pasos...\n", count);
    fflush(stdout);
    for (long i = 0; i < count; i++) {
        at = (at + 7) % 8; /* backwards: counterclockwise */
        WriteData((int16_t)base, HALF_STEPS[at]);
        pause_us(pause);
    }
    /* No current left in the coils: they would only warm up. */
    WriteData((int16_t)base, 0);
    printf("Hecho: el eje ha vuelto a donde estaba.\n");
    return 0;
}
