#include "window_placement.h"

#include "frame_extents.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// The window manager's frame in the window's own (logical) pixels: it
// measures the frame in the screen's pixels, which differ when scaled.
QMarginsF logicalFrame(QWidget *window)
{
    const QMargins frame = frameToCome(window);
    const double ratio = window->devicePixelRatioF();
    return QMarginsF(frame.left() / ratio, frame.top() / ratio, frame.right() / ratio, frame.bottom() / ratio);
}

QPoint rounded(const QPointF &point) { return {int(std::lround(point.x())), int(std::lround(point.y()))}; }

// Centres the window with its frame on area.
void centreWithFrame(QWidget *window, const QRect &area, const QMarginsF &frame)
{
    const QSizeF outer = QSizeF(window->size()).grownBy(frame);
    // Not QRect::center(), which rounds one pixel off for even sizes.
    const QPointF outerTopLeft = QPointF(area.topLeft())
                                 + QPointF((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    // The window's own top-left: the window manager keeps it there and puts
    // the frame around it.
    window->move(rounded(outerTopLeft + QPointF(frame.left(), frame.top())));
}
} // namespace

QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeCentredOn(QWidget *window, const QRect &area)
{
    window->winId(); // the native window, whose position is its own area's
    centreWithFrame(window, area, logicalFrame(window));
}

void fitAndCentreOnScreen(QWidget *window)
{
    window->winId();
    const QRect area = screenArea(window);
    const QMarginsF frame = logicalFrame(window);
    const QSize room = QSizeF(area.size()).shrunkBy(frame).toSize();
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSizeHint()));
    centreWithFrame(window, area, frame);
    // Larger than the area all the same (a very small or very scaled
    // screen): its title bar stays on the screen, what is cut off is below.
    const QPoint firstOwn = rounded(QPointF(area.topLeft()) + QPointF(frame.left(), frame.top()));
    window->move(std::max(window->x(), firstOwn.x()), std::max(window->y(), firstOwn.y()));
}

QRect outerGeometry(QWidget *window)
{
    const QMargins device = frameNow(window);
    const double ratio = window->devicePixelRatioF();
    const QMarginsF frame(device.left() / ratio, device.top() / ratio, device.right() / ratio, device.bottom() / ratio);
    return QRectF(window->geometry()).marginsAdded(frame).toRect();
}

QRect besideOnTheLeft(const QSize &outer, const QRect &keepClear, const QRect &area)
{
    const int left = std::max(area.left(), keepClear.left() - outer.width());
    const int centred = keepClear.top() + (keepClear.height() - outer.height()) / 2;
    const int top = std::max(area.top(), std::min(centred, area.top() + area.height() - outer.height()));
    return {QPoint(left, top), outer};
}

void placeBesideCentred(QWidget *window, const QSize &centredClient)
{
    window->winId();
    const QMargins frame = logicalFrame(window).toMargins();
    const QRect area = screenArea(window);
    const QSize other = centredClient.grownBy(frame);
    const QRect centred(area.topLeft() + QPoint((area.width() - other.width()) / 2, (area.height() - other.height()) / 2),
                        other);
    const QRect outer = besideOnTheLeft(window->size().grownBy(frame), centred, area);
    window->move(outer.topLeft() + QPoint(frame.left(), frame.top()));
}
