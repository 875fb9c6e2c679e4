// lptlab-board: the lab board for the simulated parallel port, beside lptlab.
#include "accessible_widgets.h"
#include "frm_lab_board.h"
#include "quit_on_signals.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    installAccessibleWidgets(); // before the toolkit's defaults describe the window or the application
    QApplication app(argc, argv);
    quitOnSignals(app);
    QApplication::setApplicationName(QStringLiteral("lptlab-board"));
    QApplication::setDesktopFileName(QStringLiteral("lptlab-board"));
    const QIcon icon(QStringLiteral(":/lab_board_icon.xpm"));
    QApplication::setWindowIcon(icon);
    frmLabBoard board;
    board.show();
    return app.exec();
}
