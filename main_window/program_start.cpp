/*
 * Builds the main window, turning a port-library load failure into an English stderr line, a
 * Spanish message box and a null result.
 */
#include "program_start.h"

#include "frm_port_main.h"
#include "port_library.h"

#include <QMessageBox>

#include <cstdio>

frmPortMain *startMainWindow(PortLibrary &port)
{
    try {
        return new frmPortMain(port);
    } catch (const PortLibraryError &error) {
        std::fprintf(stderr, "lptlab: %s\n", qPrintable(error.english));
        QMessageBox message(QMessageBox::Critical, QStringLiteral("Departamento Orvandel"), error.spanish,
                            QMessageBox::Ok);
        message.setObjectName(QStringLiteral("libraryErrorMessage"));
        // Modal with no owner: it returns only once the student dismisses it.
        message.exec();
        return nullptr;
    }
}
