// lptlab-board: the lab board for the simulated parallel port, beside lptlab.
#include "classic_look.h"
#include "frm_lab_board.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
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
