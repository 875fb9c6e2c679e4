#include "trace_to_file.h"

#include "board_link.h"
#include "replacing_file.h"
#include "report.h"
#include "trace_summary.h"
#include "vcd_writer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <thread>

#include <pthread.h>

namespace {

// A part's last state and its notices, on standard output, for scripts.
void sayWhatThePartShows(BoardLink &link)
{
    if (!link.part().has())
        return;
    link.part().catchUpNow();
    link.part().read([](const valmire::PeripheralRun &run) {
        const valmire::Peripheral &part = run.part();
        std::printf("Muestra: %s\n", part.spokenState(run.portTime(valmire::captureClockNs())).c_str());
        if (part.notices().dropped() != 0)
            std::printf("Avisos no guardados: %llu\n", static_cast<unsigned long long>(part.notices().dropped()));
        for (const valmire::Notice &notice : part.notices().kept())
            std::printf("Aviso: %s%s\n", notice.text.c_str(),
                        notice.repeats > 1 ? (" (" + std::to_string(notice.repeats) + " veces seguidas)").c_str() : "");
        return 0;
    });
    std::fflush(stdout);
}

} // namespace

int traceToFile(int argc, char *argv[], uint16_t base, const char *path)
{
    // The stop signals are taken by one thread with sigwait; blocked here,
    // before any thread starts, so that every thread inherits the block.
    // Nothing before that thread starts can wait for long: the file is made
    // beside its place, never opened where a FIFO could hold it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const std::string shownPath = valmire::quoted(path);
    // What was at the path stays as it is until the trace is whole: a board
    // that cannot serve the base, or a save that fails, leaves it untouched.
    logic::ReplacingFile file;
    std::string why;
    if (!file.prepare(path, why)) {
        std::fprintf(stderr, "lptlab-board: cannot write the trace to %s: %s\n", shownPath.c_str(), why.c_str());
        return 1;
    }
    QCoreApplication app(argc, argv);
    BoardLink link;
    link.recordTrace(true);
    if (!link.attach(base, nullptr))
        return 1; // the reason is on stderr already
    std::fprintf(stderr, "lptlab-board: recording the pins of the simulated port at 0x%X to %s until stopped\n", base,
                 shownPath.c_str());

    std::thread stopper([&stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    stopper.join();

    link.recordTrace(false);
    sayWhatThePartShows(link);
    const bool saved = link.trace().read([&](const logic::LogicTrace &trace) {
        std::fprintf(stderr, "lptlab-board: %s\n", logic::traceSummary(trace).c_str());
        why = logic::whyNotSavable(trace, trace.firstNs(), trace.endNs());
        return why.empty() && logic::writeVcdFile(file.freshPath(), trace, trace.firstNs(), trace.endNs(), why)
               && file.commit(why);
    });
    if (!saved)
        std::fprintf(stderr, "lptlab-board: cannot write the trace to %s: %s\n", shownPath.c_str(), why.c_str());
    return saved ? 0 : 1;
}
