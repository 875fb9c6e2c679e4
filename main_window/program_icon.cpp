#include "program_icon.h"

// The icon lives in a resource compiled into a static library: without this
// reference the linker would drop it.
static void linkIconResource() { Q_INIT_RESOURCE(main_window); }

QIcon programIcon()
{
    linkIconResource();
    return QIcon(QStringLiteral(":/lptlab/lptlab_icon.xpm"));
}
