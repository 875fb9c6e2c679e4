/* Programs that misbehave on purpose, for lptlab-check's tests:
 *   hostile loop        spins for ever, ignoring Ctrl+C and SIGTERM
 *   hostile fork-bomb   forks for ever, every child too
 *   hostile orphans     leaves three children running in sessions of their own, then ends with 0
 *   hostile kill-board  kills its parent (the checker, whose board it is) and ends with 0
 *   hostile flood       writes 20 MiB to stdout, then ends with 0
 *   hostile crash       writes the LEDs, then aborts (SIGABRT, which the sanitizers leave alone)
 *   hostile flood-port  writes the data register as fast as it can for ever
 *   hostile stop-board  writes the LEDs, holds its parent (the checker) stopped
 *                       for 3.5 s, longer than a program waits for a board
 *                       that still listens, as a machine too loaded to run it would,
 *                       writes them again and ends with 0 */
#include <valmire.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const char *what = argv[1];
    if (!strcmp(what, "loop")) {
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        for (volatile unsigned long n = 0;; n++) {
        }
    }
    if (!strcmp(what, "fork-bomb")) {
        for (;;)
            fork();
    }
    if (!strcmp(what, "orphans")) {
        for (int i = 0; i < 3; i++)
            if (fork() == 0) {
                setsid();
                if (fork() == 0)
                    for (;;)
                        pause();
                _exit(0);
            }
        sleep(1); /* the grandchildren are orphans by now */
        return 0;
    }
    if (!strcmp(what, "kill-board")) {
        kill(getppid(), SIGKILL);
        return 0;
    }
    if (!strcmp(what, "flood")) {
        static char block[65536];
        memset(block, 'x', sizeof block);
        for (int i = 0; i < 320; i++)
            if (fwrite(block, 1, sizeof block, stdout) != sizeof block)
                return 1;
        return 0;
    }
    if (!strcmp(what, "crash")) {
        unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
        WriteData((int16_t)base, 0x55);
        abort();
    }
    if (!strcmp(what, "flood-port")) {
        unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
        for (unsigned n = 0;; n++)
            WriteData((int16_t)base, (int16_t)(n & 0xFF));
    }
    if (!strcmp(what, "stop-board")) {
        unsigned base = (uint16_t)GetLPT1Addr(0x40, 0x08);
        WriteData((int16_t)base, 0x0F);
        kill(getppid(), SIGSTOP);
        usleep(3500 * 1000);
        WriteData((int16_t)base, 0xF0); /* to its own port: the board has gone silent */
        kill(getppid(), SIGCONT);
        return 0;
    }
    return 2;
}
