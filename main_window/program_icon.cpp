#include "program_icon.h"

#include <QCoreApplication>
#include <QPixmap>

#include "lptlab_icon.xpm"

QIcon programIcon()
{
    // Decoded from the data compiled in: an icon read from a file (a
    // resource's included) makes the toolkit load its image-format plugins
    // to find out which one reads it, a cost paid before the first frame.
    // Decoded once: the application and its main window both carry it.
    static QIcon icon;
    if (icon.isNull()) {
        icon = QIcon(QPixmap(lptlab_icon));
        // Its pixmap must not outlive the application.
        qAddPostRoutine([] { icon = QIcon(); });
    }
    return icon;
}
