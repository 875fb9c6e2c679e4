/* Writes "Hola mundo" and "Adiós, puerto" on a 16x2 character LCD (HD44780)
 * wired to the parallel port, waiting on the LCD's busy flag, and reads the
 * first line back from the LCD's memory.
 *
 * Build:  cc lcd_hello.c $(pkg-config --cflags --libs valmire) -o lcd_hello
 * Run:    ./lcd_hello [4|8]   (4-bit interface, the default, or 8-bit)
 *
 * On the lab board, plug in the LCD (lptlab-board --plug lcd, or "Pantalla
 * LCD" in the board's plug list). The wiring, as LCD programs for the
 * parallel port commonly use it:
 *   LCD DB0-DB7  data pins 2-9 (D0-D7); in 4-bit mode only DB4-DB7 (pins 6-9)
 *   LCD E        pin 1,  /STROBE   high when control bit 0 is 0 (the port inverts it)
 *   LCD R/W      pin 14, /AUTOFD   high (read) when control bit 1 is 0 (inverted too)
 *   LCD RS       pin 16, /INIT     high (data) when control bit 2 is 1
 * To read from the LCD, control bit 5 at 1 makes the data pins inputs.
 *
 * Exit status 0: written; 1: no port, or the LCD never stopped being busy;
 * 2: a wrong argument. */
#include <valmire.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

/* Control register bits, by what they do to the LCD's lines. */
#define E_LOW 0x01   /* bit 0 at 1: /STROBE low, E low; at 0, E high */
#define WRITE 0x02   /* bit 1 at 1: /AUTOFD low, R/W low (write); at 0, read */
#define RS_DATA 0x04 /* bit 2 at 1: /INIT high, RS high (data); at 0, an instruction */
#define INPUT 0x20   /* bit 5 at 1: the data pins are inputs, the LCD drives them */

static unsigned base;
static int four_bit; /* the LCD's interface now: 1 once it is in 4-bit mode */

static void pause_ms(long ms)
{
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

static void set_control(unsigned value) { WriteData((int16_t)(base + 2), (int16_t)value); }

/* One transfer to the LCD: RS and R/W first, then the byte, then an E pulse.
 * Each call to the library takes at least a microsecond on a real port,
 * longer than the LCD needs between these steps. */
static void write_bus(unsigned byte, int rs)
{
    unsigned lines = WRITE | (rs ? RS_DATA : 0);
    set_control(lines | E_LOW);
    WriteData((int16_t)base, (int16_t)byte);
    set_control(lines);         /* E high */
    set_control(lines | E_LOW); /* E low: the LCD takes the byte */
}

/* One read from the LCD: R/W high with the data pins as inputs, E high,
 * read what the LCD drives, E low. */
static unsigned read_bus(int rs)
{
    unsigned lines = INPUT | (rs ? RS_DATA : 0);
    set_control(lines | E_LOW);
    set_control(lines); /* E high: the LCD drives D0-D7 */
    unsigned value = (uint16_t)ReadData((int16_t)base) & 0xFF;
    set_control(lines | E_LOW);
    return value;
}

/* A byte from the LCD: in 4-bit mode two reads, the high nibble first, on D4-D7. */
static unsigned read_byte(int rs)
{
    if (!four_bit)
        return read_bus(rs);
    unsigned high = read_bus(rs) & 0xF0;
    unsigned low = read_bus(rs) & 0xF0;
    return high | low >> 4;
}

/* Waits while the busy flag (D7 of the instruction register's read) is 1,
 * at most 100 ms. Returns 0 when the LCD is ready, -1 when it never was. */
static int wait_ready(void)
{
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        unsigned busy = read_byte(0) & 0x80;
        if (!busy)
            break;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 > 100)
            return -1;
    }
    set_control(WRITE | E_LOW); /* the data pins are outputs again */
    return 0;
}

/* Sends an instruction (rs 0) or a character (rs 1), then waits until the LCD is ready. */
static int send(unsigned byte, int rs)
{
    if (four_bit) {
        write_bus(byte & 0xF0, rs);        /* high nibble on D4-D7 */
        write_bus((byte << 4) & 0xF0, rs); /* then the low nibble */
    } else {
        write_bus(byte, rs);
    }
    return wait_ready();
}

static int send_text(const char *text)
{
    for (; *text; text++)
        if (send((unsigned char)*text, 1) != 0)
            return -1;
    return 0;
}

/* Initialisation by instruction, as the HD44780's datasheet gives it: three
 * times 0x3 on DB4-DB7 (the busy flag cannot be read yet, so fixed waits),
 * then the interface width. It works whatever state the LCD was left in. */
static int initialise(int want_four_bit)
{
    four_bit = 0;
    pause_ms(50); /* more than 40 ms after power-on */
    write_bus(0x30, 0);
    pause_ms(5); /* more than 4.1 ms */
    write_bus(0x30, 0);
    pause_ms(1); /* more than 100 µs */
    write_bus(0x30, 0);
    if (wait_ready() != 0) /* from here on the busy flag can be read */
        return -1;
    if (want_four_bit) {
        write_bus(0x20, 0); /* function set, 4-bit: one transfer, still in 8-bit mode */
        four_bit = 1;
        if (wait_ready() != 0)
            return -1;
    }
    unsigned function_set = want_four_bit ? 0x28 : 0x38; /* 2 lines, 5x8 dots */
    const unsigned instructions[] = {function_set, 0x08 /* display off */, 0x01 /* clear */,
                                     0x06 /* entry mode: increment, no shift */, 0x0C /* display on, no cursor */};
    for (size_t i = 0; i < sizeof instructions / sizeof instructions[0]; i++)
        if (send(instructions[i], 0) != 0)
            return -1;
    return 0;
}

/* Custom character 0: an o with an acute accent, five dots a row, top row first. */
static const unsigned char o_acute[8] = {0x02, 0x04, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00};

int main(int argc, char *argv[])
{
    int want_four_bit = 1;
    if (argc > 1) {
        if (strcmp(argv[1], "4") != 0 && strcmp(argv[1], "8") != 0) {
            fprintf(stderr, "El modo debe ser 4 u 8 (bits), no «%s».\n", argv[1]);
            return 2;
        }
        want_four_bit = argv[1][0] == '4';
    }
    base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (base == 0) {
        fprintf(stderr, "No hay ningún puerto paralelo (LPT1 vale 0): pruebe lptlab-portcheck.\n");
        return 1;
    }
    printf("Pantalla LCD en el puerto %X, modo de %d bits...\n", base, want_four_bit ? 4 : 8);
    fflush(stdout);

    int failed = initialise(want_four_bit);
    /* The custom character: CGRAM address 0 (instruction 0x40), its eight rows. */
    failed = failed || send(0x40, 0) != 0;
    for (int row = 0; row < 8 && !failed; row++)
        failed = send(o_acute[row], 1) != 0;
    /* Line 1 starts at DDRAM address 0x00 (instruction 0x80), line 2 at 0x40 (0xC0). */
    failed = failed || send(0x80, 0) != 0 || send_text("Hola mundo") != 0;
    failed = failed || send(0xC0, 0) != 0 || send_text("Adi") != 0 || send(0x00, 1) != 0 || send_text("s, puerto") != 0;
    if (failed) {
        fprintf(stderr, "La pantalla no responde: sigue ocupada (D7 a 1) tras 100 ms. "
                        "¿Está enchufada la pantalla LCD (lptlab-board --plug lcd)?\n");
        set_control(WRITE | E_LOW);
        return 1;
    }

    /* Reads line 1 back: set the address, then each read moves it on. */
    char line[17];
    send(0x80, 0);
    for (int column = 0; column < 16; column++) {
        line[column] = (char)read_byte(1);
        if (wait_ready() != 0)
            break;
    }
    int length = 16;
    while (length > 0 && line[length - 1] == ' ')
        length--; /* the spaces after the text */
    line[length] = '\0';
    set_control(WRITE | E_LOW);
    printf("Escrito «Hola mundo» y «Adiós, puerto». Leído de la línea 1: «%s»\n", line);
    return 0;
}
