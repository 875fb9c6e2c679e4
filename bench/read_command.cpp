// The main window's read command as a student sees it: the three reads and
// the repaint of the value boxes. The data register alternates between 0x55
// and 0xAA, since a label given its current text again repaints nothing.
#include "frm_port_main.h"
#include "port_library.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <benchmark/benchmark.h>

PortLibrary &library(); // register_path.cpp

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void ReadCommand(benchmark::State &state)
{
    PortLibrary &port = library();
    frmPortMain window(port);
    window.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    window.findChild<QLabel *>(QStringLiteral("lptdatabyte"))->installEventFilter(&counter);
    bool high = false;
    for (auto _ : state) {
        high = !high;
        port.writeData(window.LPTPortAddress(), high ? 0xAA : 0x55);
        window.readRegisters();
        QCoreApplication::processEvents(); // the repaint it asks for
    }
    // About 1: every command repainted the data box.
    state.counters["data_box_paints_per_command"] =
        benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ReadCommand);

} // namespace
