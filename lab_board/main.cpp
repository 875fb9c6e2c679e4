// lptlab-board: the lab board for the simulated parallel port, beside lptlab.
//   lptlab-board [--base ADDRESS] [--plug none|board|loopback] [--switch PIN=LEVEL]... [--trace FILE.vcd]
// With --trace it shows no window and records the pins to FILE.vcd until
// stopped; the plug and switches it starts with are then set only here.
#include "accessible_widgets.h"
#include "board_options.h"
#include "classic_look.h"
#include "display_check.h"
#include "frm_lab_board.h"
#include "quit_on_signals.h"
#include "trace_to_file.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    installAccessibleWidgets(); // before the toolkit's defaults describe the window or the application
    std::string wrong;
    const auto options = parseBoardOptions(argc, argv, wrong);
    if (!options) {
        std::fprintf(stderr, "lptlab-board: %s\n", wrong.c_str());
        return 2;
    }
    BoardLink::setStartingInputs(options->inputs);
    if (options->tracePath)
        return traceToFile(argc, argv, options->base, options->tracePath);

    if (const std::string why = whyNoDisplay(argc, argv); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", "lptlab-board", why.c_str());
        return 1;
    }
    keepOwnLookFromStart();
    QApplication app(argc, argv);
    applyClassicLook(); // lptlab's look beside lptlab
    quitOnSignals(app);
    QApplication::setApplicationName(QStringLiteral("lptlab-board"));
    QApplication::setDesktopFileName(QStringLiteral("lptlab-board"));
    const QIcon icon(QStringLiteral(":/lab_board_icon.xpm"));
    QApplication::setWindowIcon(icon);
    frmLabBoard board(options->base);
    board.show();
    return app.exec();
}
