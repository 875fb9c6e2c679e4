#include "trace_to_file.h"

#include "board_link.h"
#include "vcd_writer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include <pthread.h>

int traceToFile(int argc, char *argv[], uint16_t base, const char *path)
{
    // The stop signals are taken by one thread with sigwait; blocked here,
    // before any thread starts, so that every thread inherits the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) {
        std::fprintf(stderr, "lptlab-board: cannot write the trace to %s\n", path);
        return 1;
    }
    QCoreApplication app(argc, argv);
    BoardLink link;
    link.recordTrace(true);
    if (!link.attach(base, nullptr))
        return 1; // the reason is on stderr already
    std::fprintf(stderr, "lptlab-board: recording the pins of the simulated port at 0x%X to %s until stopped\n", base, path);

    std::thread stopper([&stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    stopper.join();

    link.recordTrace(false);
    std::string why;
    const bool saved = link.trace().read([&](const logic::LogicTrace &trace) {
        std::fprintf(stderr, "lptlab-board: %zu changes recorded, %llu lost\n", trace.records().size(),
                     static_cast<unsigned long long>(trace.dropped()));
        return logic::saveVcd(path, trace, trace.firstNs(), trace.lastNs() + 1, why);
    });
    if (!saved)
        std::fprintf(stderr, "lptlab-board: cannot write the trace to %s: %s\n", path, why.c_str());
    return saved ? 0 : 1;
}
