#include "classic_look.h"
#include "display_check.h"
#include "frm_port_main.h"
#include "port_library.h"
#include "program_icon.h"
#include "program_start.h"
#include "window_activation.h"

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    if (const std::string why = whyNoDisplay(argc, argv); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", "lptlab", why.c_str());
        return 1;
    }
    keepOwnLookFromStart();
    QApplication app(argc, argv);
    applyClassicLook();
    QApplication::setWindowIcon(programIcon());
    frmPortMain *window = startMainWindow(PortLibrary::program());
    if (!window)
        return 1;
    // Active from its first frame, so that its accelerators work before any
    // click (without a window manager nothing else gives it the focus).
    activateAfterFirstFrame(window);
    window->show();
    return app.exec(); // ends when the last window has closed
}
