// A lab board of the benchmarks' own, for base 0x378 in a throw-away runtime
// folder (no board the developer runs is ever reached), on the simulated port.
#pragma once

#include "board_host.h"
#include "port_library.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// Started and watching for writes; null, with the reason on stderr, if the
// board could not be made.
inline std::unique_ptr<valmire::BoardHost> startBenchBoard(const char *benchmark,
                                                           std::function<void()> writesArrived)
{
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("VALMIRE_PORT", "sim");
    qunsetenv("VALMIRE_SIM_BASE");
    std::string why;
    auto board = valmire::BoardHost::create(0x378, why);
    if (!board) {
        std::fprintf(stderr, "%s: %s\n", benchmark, why.c_str());
        return nullptr;
    }
    board->start(board->pins().writes.load(), std::move(writesArrived));
    return board;
}

// Attaches the library to the board, runs the benchmarks asked for on the
// command line, then ends the board.
inline int runWithBoardAttached(int argc, char *argv[], PortLibrary &library, std::unique_ptr<valmire::BoardHost> &board)
{
    if (!board)
        return 1;
    library.load();
    library.readData(0x379); // attaches

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    board.reset();
    return 0;
}
