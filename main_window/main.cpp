#include "classic_look.h"
#include "frm_port_main.h"
#include "port_library.h"
#include "program_icon.h"
#include "program_start.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    keepOwnLookFromStart();
    QApplication app(argc, argv);
    applyClassicLook();
    QApplication::setWindowIcon(programIcon());
    frmPortMain *window = startMainWindow(PortLibrary::program());
    if (!window)
        return 1;
    window->show();
    // Active from the start, so that its accelerators work before any click
    // (without a window manager nothing else gives it the focus).
    window->activateWindow();
    return app.exec(); // ends when the last window has closed
}
