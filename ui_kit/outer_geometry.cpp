#include "outer_geometry.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

OuterGeometry::OuterGeometry(QWidget *window, QSize outer, Placement place)
    : QObject(window), window_(window), outer_(outer), place_(std::move(place))
{
}

void OuterGeometry::keep(QWidget *window, QSize outer, Placement place)
{
    auto *keeper = new OuterGeometry(window, outer, std::move(place));
    window->setFixedSize(outer); // until a frame is known
    window->installEventFilter(keeper);
}

QPoint OuterGeometry::centredOnScreen(const QWidget *window, QSize outer)
{
    const QScreen *screen = window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
    // Not QRect::center(), which rounds one pixel off for even sizes.
    return available.topLeft()
         + QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2);
}

bool OuterGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate: // by then the window manager has framed it
            fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterGeometry::fit()
{
    // Asked of the native window: the widget's own idea of its frame is
    // refreshed only later, after the window manager has framed it.
    const QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
    if (frame == fittedFrame_)
        return; // placed already; the user may move the window freely from here on
    fittedFrame_ = frame;
    window_->setFixedSize(outer_.shrunkBy(frame));
    window_->move(place_(outer_));
}
