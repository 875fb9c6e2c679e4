// Whether a lab board answers for a base, looked for as the library looks
// (in the runtime folder XDG_RUNTIME_DIR names): for tests that start one.
#pragma once

#include "board_address.h"
#include "board_region.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <string>

#include <unistd.h>

// The descriptor of the board's memory as a program receives it, or -1.
inline int boardMemory(uint16_t base, int waitMs = 2000)
{
    std::string why;
    const auto address = valmire::boardAddress(base, why);
    const int call = address ? valmire::connectToBoard(*address, why) : -1;
    if (call < 0)
        return -1;
    bool pending = false;
    const int fd = valmire::receiveDescriptor(call, waitMs, pending, why);
    ::close(call);
    return fd;
}

// The simulated port, its board looked for in runtime only: no board the
// developer runs is ever reached, and no setting of theirs counts.
inline void useSimulatedPortIn(const QTemporaryDir &runtime)
{
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("VALMIRE_PORT", "sim");
    qunsetenv("VALMIRE_SIM_BASE");
    qunsetenv("VALMIRE_SIM_PLUG");
}

inline bool boardAnswers(uint16_t base)
{
    const int fd = boardMemory(base);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}
