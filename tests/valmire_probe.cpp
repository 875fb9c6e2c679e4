// Drives the port-access library through the program's own loader, one
// operation per argument, and prints each result on its own line:
//   bios SEG:OFF    GetLPT1Addr(SEG, OFF), in hex
//   r ADDR          ReadData(ADDR), in hex
//   w ADDR=VALUE    WriteData(ADDR, VALUE)
//   wait            waits for a line on stdin (the test changes the world meanwhile)
//   poll            reads 0x379 every few milliseconds until a line comes on
//                   stdin (so that the library finds a board the test started)
//   until ADDR=V    ReadData(ADDR) every few milliseconds until it reads V,
//                   then prints it (the library has noticed what the test
//                   did to the board); gives up after a minute
//   count ADDR=N    WriteData(ADDR, 0), 1, ... N - 1, as fast as it can
//   spin NS         busy-waits NS nanoseconds (pulses a few hundred ns apart)
//   limit BYTES     loads the library without calling it, then limits the
//                   address space to what is mapped now and BYTES more
// Numbers are C literals (0x378, 888, -12272). Used by the library's tests,
// which need a fresh process for each environment.
#include "port_library.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <poll.h>
#include <sys/resource.h>

namespace {
int16_t number(const char *text) { return static_cast<int16_t>(std::strtol(text, nullptr, 0)); }
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: valmire_probe LIBRARY_FOLDER [bios S:O | r A | w A=V | until A=V | count A=N | spin NS | limit B | wait | poll]...\n");
        return 2;
    }
    PortLibrary port({QString::fromLocal8Bit(argv[1])});
    try {
        for (int i = 2; i < argc; i += 2) {
            const char *op = argv[i];
            if (std::strcmp(op, "wait") == 0) {
                std::fflush(stdout);
                char line[16];
                if (!std::fgets(line, sizeof line, stdin))
                    return 1;
                --i;
                continue;
            }
            if (std::strcmp(op, "poll") == 0) {
                std::fflush(stdout);
                pollfd input{0, POLLIN, 0};
                while (::poll(&input, 1, 5) == 0)
                    port.readData(0x379);
                char line[16];
                if (!std::fgets(line, sizeof line, stdin))
                    return 1;
                --i;
                continue;
            }
            const char *arg = i + 1 < argc ? argv[i + 1] : "";
            const char *sep = std::strpbrk(arg, ":=");
            if (std::strcmp(op, "bios") == 0 && sep)
                std::printf("%X\n", static_cast<uint16_t>(port.getLpt1Addr(number(arg), number(sep + 1))));
            else if (std::strcmp(op, "r") == 0)
                std::printf("%X\n", static_cast<uint16_t>(port.readData(number(arg))));
            else if (std::strcmp(op, "w") == 0 && sep)
                port.writeData(number(arg), number(sep + 1));
            else if (std::strcmp(op, "until") == 0 && sep) {
                const int16_t address = number(arg);
                const uint16_t wanted = static_cast<uint16_t>(number(sep + 1));
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                uint16_t read = static_cast<uint16_t>(port.readData(address));
                for (; read != wanted && std::chrono::steady_clock::now() < giveUp; read = static_cast<uint16_t>(port.readData(address)))
                    ::poll(nullptr, 0, 5);
                std::printf("%X\n", read);
            } else if (std::strcmp(op, "count") == 0 && sep) {
                const int16_t address = number(arg);
                const long n = std::strtol(sep + 1, nullptr, 0);
                for (long value = 0; value < n; ++value)
                    port.writeData(address, static_cast<int16_t>(value));
            } else if (std::strcmp(op, "limit") == 0) {
                port.load();
                std::ifstream status("/proc/self/status");
                std::string line;
                long long mappedKb = -1;
                while (std::getline(status, line))
                    if (line.rfind("VmSize:", 0) == 0)
                        mappedKb = std::atoll(line.c_str() + 7);
                const rlim_t room = rlim_t(mappedKb * 1024 + std::atoll(arg));
                const rlimit limit{room, room};
                if (mappedKb < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
                    std::perror("valmire_probe: cannot limit the address space");
                    return 1;
                }
            } else if (std::strcmp(op, "spin") == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(std::strtol(arg, nullptr, 0));
                while (std::chrono::steady_clock::now() < until) {
                }
            }
            else {
                std::fprintf(stderr, "valmire_probe: bad operation %s %s\n", op, arg);
                return 2;
            }
        }
    } catch (const PortLibraryError &error) {
        std::fprintf(stderr, "valmire_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
