#include "program_icon.h"

#include <QPixmap>

#include "lptlab_icon.xpm"

QIcon programIcon()
{
    // Decoded from the data compiled in: an icon read from a file (a
    // resource's included) makes the toolkit load its image-format plugins
    // to find out which one reads it, a cost paid before the first frame.
    return QIcon(QPixmap(lptlab_icon));
}
