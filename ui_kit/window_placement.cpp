#include "window_placement.h"

#include "frame_extents.h"

#include <QScreen>
#include <QWidget>

QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeCentredOn(QWidget *window, const QRect &area)
{
    window->winId(); // the native window, whose position is its own area's
    const QMargins frame = frameToCome(window);
    const QSize outer = window->size().grownBy(frame);
    // Not QRect::center(), which rounds one pixel off for even sizes.
    const QPoint outerTopLeft =
        area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    // The window's own top-left: the window manager keeps it there and puts
    // the frame around it.
    window->move(outerTopLeft + QPoint(frame.left(), frame.top()));
}
