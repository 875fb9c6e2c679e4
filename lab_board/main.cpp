// lptlab-board: the lab board for the simulated parallel port, beside lptlab.
#include "classic_look.h"
#include "display_check.h"
#include "frm_lab_board.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    if (const std::string why = whyNoDisplay(argc, argv); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", "lptlab-board", why.c_str());
        return 1;
    }
    keepOwnLookFromStart();
    QApplication app(argc, argv);
    applyClassicLook(); // lptlab's look beside lptlab
    QApplication::setApplicationName(QStringLiteral("lptlab-board"));
    QApplication::setDesktopFileName(QStringLiteral("lptlab-board"));
    const QIcon icon(QStringLiteral(":/lab_board_icon.xpm"));
    QApplication::setWindowIcon(icon);
    frmLabBoard board;
    board.show();
    return app.exec();
}
