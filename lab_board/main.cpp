// lptlab-board: the lab board for the simulated parallel port, beside lptlab.
//   lptlab-board [--base ADDRESS] [--trace FILE.vcd]
// With --trace it shows no window and records the pins to FILE.vcd until stopped.
#include "accessible_widgets.h"
#include "backend_choice.h"
#include "classic_look.h"
#include "display_check.h"
#include "frm_lab_board.h"
#include "quit_on_signals.h"
#include "trace_to_file.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char *argv[])
{
    installAccessibleWidgets(); // before the toolkit's defaults describe the window or the application
    uint16_t base = 0x378;
    const char *tracePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        const bool ours = std::strcmp(argv[i], "--trace") == 0 || std::strcmp(argv[i], "--base") == 0;
        if (ours && !hasValue) {
            std::fprintf(stderr, "lptlab-board: %s needs a value\n", argv[i]);
            return 2;
        }
        if (std::strcmp(argv[i], "--trace") == 0) {
            tracePath = argv[++i];
        } else if (std::strcmp(argv[i], "--base") == 0) {
            const auto chosen = valmire::parseAddress(argv[++i]);
            if (!chosen || *chosen == 0) {
                std::fprintf(stderr, "lptlab-board: --base takes a port address such as 0x378\n");
                return 2;
            }
            base = *chosen;
        }
    }
    if (tracePath)
        return traceToFile(argc, argv, base, tracePath);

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
    frmLabBoard board(base);
    board.show();
    return app.exec();
}
