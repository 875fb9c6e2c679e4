// Preloaded into a Qt program by the start-up benchmark (LD_PRELOAD), so the
// program itself needs no option for it: when the first window has painted
// its first frame, writes CLOCK_MONOTONIC in nanoseconds to the file named by
// BENCH_FIRST_PAINT_FILE and ends the program.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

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
                if (const char *path = std::getenv("BENCH_FIRST_PAINT_FILE")) {
                    if (FILE *file = std::fopen(path, "w")) {
                        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                        std::fclose(file);
                    }
                }
                QCoreApplication::quit();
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
