// Several threads calling the real library's three functions at once while a
// lab board (the board program's own code, in this process) starts and goes
// away over and over: ending cleanly, freezing, or dying with its memory
// still handed out. Every read must be a byte, every control read must have
// bits 6 and 7 set, GetLPT1Addr must name the base, and nothing may crash.
//   board_thread_stress LIBRARY_FOLDER [SECONDS]
#include "board_host.h"
#include "valmire.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {

constexpr int kThreads = 4;
constexpr int16_t kBase = 0x378;

std::atomic<bool> running{true};
std::atomic<long> calls{0};
std::atomic<long> faults{0};

void fault(const char *what, int value)
{
    if (faults.fetch_add(1) < 10)
        std::fprintf(stderr, "board_thread_stress: %s: %d\n", what, value);
}

void callTheLibrary(unsigned seed, decltype(&ReadData) readData, decltype(&WriteData) writeData,
                    decltype(&GetLPT1Addr) getLpt1Addr)
{
    std::minstd_rand random(seed);
    long made = 0;
    while (running.load(std::memory_order_relaxed)) {
        const unsigned pick = random();
        const int16_t value = static_cast<int16_t>(pick >> 8);
        switch (pick % 6) {
        case 0:
            writeData(kBase, value);
            break;
        case 1:
            writeData(kBase + 2, value);
            break;
        case 2:
        case 3: {
            const int16_t read = readData(static_cast<int16_t>(kBase + pick % 2));
            if (read < 0 || read > 255)
                fault("a read that is not a byte", read);
            break;
        }
        case 4: {
            const int16_t read = readData(kBase + 2);
            if (read < 0 || read > 255 || (read & 0xC0) != 0xC0)
                fault("a control read that is not one", read);
            break;
        }
        default:
            if (getLpt1Addr(0x40, 0x08) != kBase)
                fault("GetLPT1Addr", getLpt1Addr(0x40, 0x08));
        }
        ++made;
    }
    calls += made;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: board_thread_stress LIBRARY_FOLDER [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
    char runtime[] = "/tmp/board-thread-stress-XXXXXX";
    if (!::mkdtemp(runtime)) {
        std::perror("board_thread_stress: mkdtemp");
        return 2;
    }
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    ::setenv("VALMIRE_PORT", "sim", 1);
    ::setenv("VALMIRE_SIM_PLUG", "loopback", 1);
    ::unsetenv("VALMIRE_SIM_BASE");

    const std::string path = std::string(argv[1]) + "/libVALMIRE.so";
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "board_thread_stress: %s\n", ::dlerror());
        return 2;
    }
    auto readData = reinterpret_cast<decltype(&ReadData)>(::dlsym(library, "ReadData"));
    auto writeData = reinterpret_cast<decltype(&WriteData)>(::dlsym(library, "WriteData"));
    auto getLpt1Addr = reinterpret_cast<decltype(&GetLPT1Addr)>(::dlsym(library, "GetLPT1Addr"));
    if (!readData || !writeData || !getLpt1Addr) {
        std::fprintf(stderr, "board_thread_stress: the library lacks a function\n");
        return 2;
    }

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(callTheLibrary, 1234u + i, readData, writeData, getLpt1Addr);

    // Boards come and go until the time is up.
    std::minstd_rand random(99);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int boards = 0;
    // Long enough for the library, which looks every 250 ms, to attach or notice.
    auto pause = [&random] { std::this_thread::sleep_for(std::chrono::milliseconds(260 + random() % 150)); };
    while (std::chrono::steady_clock::now() < end) {
        std::string why;
        auto board = valmire::BoardHost::create(kBase, why);
        if (!board) {
            std::fprintf(stderr, "board_thread_stress: board: %s\n", why.c_str());
            faults++;
            break;
        }
        board->start(board->pins().writes.load(), [] {});
        ++boards;
        pause();
        switch (random() % 5) {
        case 0: // freezes, then is killed
            board->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            break;
        case 1: // dies, its memory still handed out
            board->stopBeating();
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            break;
        default: // ends cleanly
            break;
        }
        board.reset();
        pause();
    }
    running = false;
    for (std::thread &thread : threads)
        thread.join();
    ::rmdir(runtime);
    std::printf("%ld calls from %d threads while %d boards came and went; %ld faults\n", calls.load(), kThreads,
                boards, faults.load());
    return faults == 0 ? 0 : 1;
}
