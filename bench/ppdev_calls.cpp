// Runs inside the emulated PC: the cost of reading the data register on
// ppdev, either bare (an ioctl(PPRDATA) loop on a claimed port) or through
// the library. One process per figure, since the library holds its claim for
// the life of the process. Usage: ppdev_calls bare|library [CALLS]
// Prints "BENCH bare_ns X" or "BENCH library_ns X".
#include "valmire.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double bareNanoseconds(int calls)
{
    const int fd = open("/dev/parport0", O_RDWR);
    if (fd < 0 || ioctl(fd, PPEXCL) != 0 || ioctl(fd, PPCLAIM) != 0) {
        std::perror("ppdev_calls: /dev/parport0");
        std::exit(2);
    }
    unsigned char value = 0;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        ioctl(fd, PPRDATA, &value);
    const auto elapsed = Clock::now() - start;
    ioctl(fd, PPRELEASE);
    close(fd);
    return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int calls = argc > 2 ? std::atoi(argv[2]) : 20000;
    if (mode == "bare") {
        std::printf("BENCH bare_ns %.1f\n", bareNanoseconds(calls));
        return 0;
    }
    if (mode != "library") {
        std::fprintf(stderr, "usage: ppdev_calls bare|library [CALLS]\n");
        return 2;
    }
    const std::string self = argv[0];
    void *handle = dlopen((self.substr(0, self.rfind('/') + 1) + "libVALMIRE.so").c_str(), RTLD_NOW);
    if (!handle) {
        std::fprintf(stderr, "ppdev_calls: %s\n", dlerror());
        return 2;
    }
    auto readData = reinterpret_cast<decltype(&ReadData)>(dlsym(handle, "ReadData"));
    readData(0x378); // the first call claims the port
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        readData(0x378);
    const auto elapsed = Clock::now() - start;
    std::printf("BENCH library_ns %.1f\n", std::chrono::duration<double, std::nano>(elapsed).count() / calls);
    return 0;
}
