/* Small programs that drive the board's LCD (lptlab-board --plug lcd)
 * through the library, right or wrong on purpose:
 *   lcd_fixture too-soon     8-bit; "Hola mundo" and then five instructions,
 *                            each 10 µs after the one before (the LCD needs 37 µs)
 *   lcd_fixture clear-soon   8-bit; three times: clear display, then a
 *                            character 100 µs later (clear needs 1.52 ms)
 *   lcd_fixture poll         4-bit; rounds of clear, two full lines and home,
 *                            each write as soon as the busy flag allows
 *   lcd_fixture poll-then-wait  8-bit; initialised polling the busy flag, then
 *                            "Hola mundo" with a fixed 50 µs wait after each
 *                            character instead (the LCD needs 37 µs)
 *   lcd_fixture read-back    4-bit; writes "Sol y luna", reads it back
 *                            forwards and then backwards (entry mode decrement)
 * Control bits as in examples/lcd_hello.c. */
#include <valmire.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#define E_LOW 0x01
#define WRITE 0x02
#define RS_DATA 0x04
#define INPUT 0x20

static unsigned base;
static int four_bit;

static long long now_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* Busy-waits: a sleep this short would oversleep by tens of µs. */
static void spin_us(long us)
{
    long long until = now_ns() + us * 1000LL;
    while (now_ns() < until) {
    }
}

static void set_control(unsigned value) { WriteData((int16_t)(base + 2), (int16_t)value); }

static void write_bus(unsigned byte, int rs)
{
    unsigned lines = WRITE | (rs ? RS_DATA : 0);
    set_control(lines | E_LOW);
    WriteData((int16_t)base, (int16_t)byte);
    set_control(lines);
    set_control(lines | E_LOW);
}

static unsigned read_bus(int rs)
{
    unsigned lines = INPUT | (rs ? RS_DATA : 0);
    set_control(lines | E_LOW);
    set_control(lines);
    unsigned value = (uint16_t)ReadData((int16_t)base) & 0xFF;
    set_control(lines | E_LOW);
    return value;
}

static unsigned read_byte(int rs)
{
    if (!four_bit)
        return read_bus(rs);
    unsigned high = read_bus(rs) & 0xF0;
    return high | (read_bus(rs) & 0xF0) >> 4;
}

static int wait_ready(void)
{
    long long give_up = now_ns() + 100000000LL;
    while (read_byte(0) & 0x80)
        if (now_ns() > give_up) {
            fprintf(stderr, "the LCD stayed busy for 100 ms\n");
            return -1;
        }
    set_control(WRITE | E_LOW);
    return 0;
}

/* Without waiting afterwards. */
static void put(unsigned byte, int rs)
{
    if (four_bit) {
        write_bus(byte & 0xF0, rs);
        write_bus((byte << 4) & 0xF0, rs);
    } else {
        write_bus(byte, rs);
    }
}

static int send(unsigned byte, int rs)
{
    put(byte, rs);
    return wait_ready();
}

static int send_text(const char *text)
{
    for (; *text; text++)
        if (send((unsigned char)*text, 1) != 0)
            return -1;
    return 0;
}

static int initialise(int want_four_bit)
{
    four_bit = 0;
    write_bus(0x30, 0);
    spin_us(4200);
    write_bus(0x30, 0);
    spin_us(150);
    write_bus(0x30, 0);
    if (wait_ready() != 0)
        return -1;
    if (want_four_bit) {
        write_bus(0x20, 0);
        four_bit = 1;
        if (wait_ready() != 0)
            return -1;
    }
    const unsigned instructions[] = {want_four_bit ? 0x28u : 0x38u, 0x0C, 0x01, 0x06};
    for (size_t i = 0; i < sizeof instructions / sizeof instructions[0]; i++)
        if (send(instructions[i], 0) != 0)
            return -1;
    return 0;
}

static int too_soon(void)
{
    if (initialise(0) != 0 || send(0x80, 0) != 0)
        return 1;
    for (const char *c = "Hola mundo"; *c; c++) {
        put((unsigned char)*c, 1);
        spin_us(10);
    }
    /* Cursor on and off, each 10 µs after the last. */
    for (int n = 0; n < 5; n++) {
        put(n % 2 ? 0x0C : 0x0E, 0);
        spin_us(10);
    }
    return wait_ready() != 0;
}

static int clear_soon(void)
{
    if (initialise(0) != 0 || send_text("X") != 0)
        return 1;
    for (int n = 0; n < 3; n++) {
        put(0x01, 0);
        spin_us(100);
        put('A', 1);
        if (wait_ready() != 0)
            return 1;
    }
    return 0;
}

static int poll(void)
{
    if (initialise(1) != 0)
        return 1;
    for (int round = 1; round <= 5; round++) {
        char line[17];
        snprintf(line, sizeof line, "Ronda %d de 5", round);
        if (send(0x01, 0) != 0 || send_text(line) != 0 || send(0xC0, 0) != 0 || send_text("0123456789ABCDEF") != 0
            || send(0x02, 0) != 0)
            return 1;
    }
    return 0;
}

static int poll_then_wait(void)
{
    if (initialise(0) != 0 || send(0x80, 0) != 0)
        return 1;
    for (const char *c = "Hola mundo"; *c; c++) {
        put((unsigned char)*c, 1);
        spin_us(50);
    }
    return 0;
}

static int read_back(void)
{
    if (initialise(1) != 0 || send_text("Sol y luna") != 0)
        return 1;
    char forwards[11] = {0}, backwards[11] = {0};
    if (send(0x80, 0) != 0)
        return 1;
    for (int i = 0; i < 10; i++) {
        forwards[i] = (char)read_byte(1);
        if (wait_ready() != 0)
            return 1;
    }
    unsigned counter = read_byte(0) & 0x7F;
    if (send(0x04, 0) != 0 || send(0x89, 0) != 0) /* decrement; address 9, the last letter */
        return 1;
    for (int i = 0; i < 10; i++) {
        backwards[i] = (char)read_byte(1);
        if (wait_ready() != 0)
            return 1;
    }
    printf("Leído: «%s», contador 0x%02X; hacia atrás: «%s»\n", forwards, counter, backwards);
    return 0;
}

int main(int argc, char *argv[])
{
    base = (uint16_t)GetLPT1Addr(0x40, 0x08);
    if (argc != 2 || base == 0) {
        fprintf(stderr, "usage: lcd_fixture too-soon|clear-soon|poll|poll-then-wait|read-back (with a port)\n");
        return 2;
    }
    int status = 2;
    if (strcmp(argv[1], "too-soon") == 0)
        status = too_soon();
    else if (strcmp(argv[1], "clear-soon") == 0)
        status = clear_soon();
    else if (strcmp(argv[1], "poll") == 0)
        status = poll();
    else if (strcmp(argv[1], "poll-then-wait") == 0)
        status = poll_then_wait();
    else if (strcmp(argv[1], "read-back") == 0)
        status = read_back();
    set_control(WRITE | E_LOW);
    return status;
}
