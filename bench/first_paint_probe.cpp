// Preloaded into a Qt program by the start-up benchmark (LD_PRELOAD), so the
// program itself needs no option for it: when the first window has painted
// its first frame, writes CLOCK_MONOTONIC in nanoseconds, the peak resident
// memory so far in KiB and the CPU time used so far in microseconds to the
// file named by BENCH_FIRST_PAINT_FILE, and ends the process at once. Ending without clean-up matters: Qt's font
// database, torn down at exit, starts fontconfig again and would add about
// 1.5 MiB to the peak of a program that never showed text.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget && widget->isWindow()) {
            seen_ = true;
            // The whole frame (children included) is drawn and flushed before
            // the event loop next runs a timer.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                if (const char *path = std::getenv("BENCH_FIRST_PAINT_FILE")) {
                    if (FILE *file = std::fopen(path, "w")) {
                        const auto micros = [](timeval t) { return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec; };
                        std::fprintf(file, "%lld %ld %lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss,
                                     micros(usage.ru_utime) + micros(usage.ru_stime));
                        std::fclose(file);
                    }
                }
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void installProbe() { QCoreApplication::instance()->installEventFilter(new FirstPaint); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
