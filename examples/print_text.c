/* Prints a line of text on a printer on the parallel port, byte by byte,
 * with the whole printer handshake (Centronics):
 *   1. wait while the printer says BUSY (pin 11 high);
 *   2. put the byte on the data pins D0-D7 (pins 2-9);
 *   3. pulse /STROBE (pin 1) low: control bit 0 at 1, then back at 0; the
 *      port's own access time (about 1 µs) keeps the data steady before,
 *      during and after the pulse, as the printer needs (0.5 µs each);
 *   4. wait for the printer's answer: /ACK (pin 10) pulsed low, or BUSY low.
 * Then CR and LF: back to the line's start, and on to the next line.
 *
 * The text goes as ISO 8859-1 (Latin-1), the printer's character table, so
 * that "año" prints with its ñ; a letter outside it prints as "?".
 *
 * Build:  cc print_text.c $(pkg-config --cflags --libs valmire) -o print_text
 * Run:    ./print_text [TEXT...]   (default "Hola, mundo")
 *
 * On the lab board, plug in the printer (lptlab-board --plug printer, or
 * "Impresora" on the board): the page shows the line. Tick "Sin papel" to
 * see the program wait, then give up.
 * Exit status 0: printed; 1: the printer stayed busy or has no paper. */
#include <valmire.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

enum { TIME_OUT_MS = 2000 };

static unsigned base;

static unsigned status(void) { return (uint16_t)ReadData((int16_t)(base + 1)); }
/* Status bit 7 is BUSY inverted: 0 means busy. */
static int busy(void) { return !(status() & VALMIRE_STATUS_BUSY); }

static long now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000;
}

/* Waits while the printer is busy; 0 when it stays busy too long. */
static int wait_ready(void)
{
    long deadline = now_ms() + TIME_OUT_MS;
    while (busy()) {
        if (now_ms() > deadline)
            return 0;
    }
    return 1;
}

/* Sends one byte; 0 when the printer was never ready for it. */
static int send(unsigned char byte)
{
    if (!wait_ready())
        return 0;
    WriteData((int16_t)base, byte);
    unsigned control = (uint16_t)ReadData((int16_t)(base + 2)) & 0x3F;
    WriteData((int16_t)(base + 2), (int16_t)(control | VALMIRE_CONTROL_STROBE));  /* /STROBE low */
    WriteData((int16_t)(base + 2), (int16_t)(control & ~VALMIRE_CONTROL_STROBE)); /* /STROBE high */
    /* The answer: /ACK's pulse is short (5 µs on the lab board's printer),
     * so BUSY going low is the sign a program that polls is sure to see. */
    long deadline = now_ms() + TIME_OUT_MS;
    for (;;) {
        unsigned s = status();
        if (!(s & VALMIRE_STATUS_ACK) || (s & VALMIRE_STATUS_BUSY))
            return 1;
        if (now_ms() > deadline)
            return 0;
    }
}

/* The next character of UTF-8 text as a Latin-1 byte ('?' outside it). */
static unsigned char next_latin1(const unsigned char **text)
{
    const unsigned char *p = *text;
    unsigned code = *p++;
    if (code >= 0xC0 && code < 0xE0 && (*p & 0xC0) == 0x80) {
        code = (code & 0x1F) << 6 | (*p++ & 0x3F);
    } else if (code >= 0x80) {
        while ((*p & 0xC0) == 0x80) /* the rest of a longer character */
            p++;
        code = '?';
    }
    *text = p;
    return code <= 0xFF ? (unsigned char)code : '?';
}

int main(int argc, char *argv[])
{
    base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    char line[1024] = "Hola, mundo";
    if (argc > 1) {
        line[0] = '\0';
        for (int i = 1; i < argc; i++) {
            if (strlen(line) + strlen(argv[i]) + 2 > sizeof line)
                break; /* a long line is cut, never overrun */
            if (i > 1)
                strcat(line, " ");
            strcat(line, argv[i]);
        }
    }
    int sent = 0;
    for (const unsigned char *p = (const unsigned char *)line; *p != '\0'; sent++) {
        if (!send(next_latin1(&p)))
            goto stuck;
    }
    if (!send('\r') || !send('\n'))
        goto stuck;
    printf("Impreso por el puerto %X: «%s» (%d caracteres, más CR y LF).\n", base, line, sent);
    return 0;

stuck:
    if (status() & VALMIRE_STATUS_PAPER_END)
        printf("La impresora no tiene papel (PE alto): se imprimieron %d caracteres.\n", sent);
    else
        printf("La impresora sigue ocupada (BUSY) tras %d ms: se imprimieron %d caracteres.\n", TIME_OUT_MS, sent);
    return 1;
}
