#include "window_placement.h"

#include "frame_extents.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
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

// The parts of area on the left of keepClear, on its right, above and below
// it, in that order; each may be empty.
std::array<QRect, 4> sidesOf(const QRect &keepClear, const QRect &area)
{
    const int left = std::clamp(keepClear.left(), area.left(), area.right() + 1);
    const int right = std::clamp(keepClear.right() + 1, area.left(), area.right() + 1);
    const int top = std::clamp(keepClear.top(), area.top(), area.bottom() + 1);
    const int bottom = std::clamp(keepClear.bottom() + 1, area.top(), area.bottom() + 1);
    return {QRect(QPoint(area.left(), area.top()), QPoint(left - 1, area.bottom())),
            QRect(QPoint(right, area.top()), area.bottomRight()),
            QRect(area.topLeft(), QPoint(area.right(), top - 1)),
            QRect(QPoint(area.left(), bottom), area.bottomRight())};
}

// `outer` inside side, as close to keepClear's middle as the side allows:
// against keepClear for a side beside it.
QRect within(const QSize &outer, const QRect &side, const QRect &keepClear)
{
    const QPoint middle = keepClear.center();
    const int left = std::clamp(middle.x() - outer.width() / 2, side.left(), side.right() + 1 - outer.width());
    const int top = std::clamp(middle.y() - outer.height() / 2, side.top(), side.bottom() + 1 - outer.height());
    return {QPoint(left, top), outer};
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
    // At a fractional scale the window's place and size are rounded to the
    // screen's pixels on their own: a pixel of room to spare keeps the
    // rounding from pushing the frame's edge off the screen.
    const double ratio = window->devicePixelRatioF();
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    const QSizeF free = QSizeF(area.size()).shrunkBy(frame);
    const QSize room(int(std::floor(free.width())) - spare, int(std::floor(free.height())) - spare);
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize wanted = window->size().expandedTo(least);
    if (least.width() > room.width() || least.height() > room.height()) {
        // Larger than the screen at its smallest (large text, scaled): its
        // contents scroll in a window that fits.
        scrollContents(window);
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    }
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSizeHint()));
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

QMargins frameInOwnPixels(QWidget *window)
{
    window->winId();
    return logicalFrame(window).toMargins();
}

QRect centredOuter(const QSize &client, const QMargins &frame, const QRect &area)
{
    const QSize outer = client.grownBy(frame);
    return {area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2), outer};
}

std::optional<PlaceBeside> wholeBeside(const QList<QSize> &forms, const QRect &keepClear, const QRect &area)
{
    const auto sides = sidesOf(keepClear, area);
    for (qsizetype form = 0; form < forms.size(); ++form)
        for (const QRect &side : sides)
            if (side.width() >= forms[form].width() && side.height() >= forms[form].height())
                return PlaceBeside{form, within(forms[form], side, keepClear)};
    return std::nullopt;
}

std::optional<PlaceBeside> mostBeside(const QList<QSize> &forms, const QRect &keepClear, const QRect &area,
                                      int scrollBar, const QSize &least)
{
    std::optional<PlaceBeside> best;
    long long bestScore = -1, bestSize = 0;
    for (qsizetype form = 0; form < forms.size(); ++form)
        for (const QRect &side : sidesOf(keepClear, area)) {
            if (side.width() < least.width() || side.height() < least.height())
                continue;
            QSize shown = forms[form];
            if (shown.height() > side.height())
                shown.rwidth() += scrollBar;
            if (shown.width() > side.width())
                shown.rheight() += scrollBar;
            const bool acrossWhole = shown.width() <= side.width();
            shown = shown.boundedTo(side.size());
            // Scrolling from side to side costs more than up and down.
            const long long score = (long long)shown.width() * shown.height() * (acrossWhole ? 3 : 2);
            // Of two that show as much, the smaller form, which hides less.
            const long long size = (long long)forms[form].width() * forms[form].height();
            if (score > bestScore || (score == bestScore && size < bestSize)) {
                bestScore = score;
                bestSize = size;
                best = PlaceBeside{form, within(shown, side, keepClear)};
            }
        }
    return best;
}

void scrollContents(QWidget *window)
{
    QLayout *contents = window->layout();
    if (!contents)
        return;
    // The scroll area and the widget it scrolls belong to the window before
    // they take its contents, so that the order of the focus stays as it was.
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scrollContents"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes through, and it scrolls to where the focus is
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    inner->setLayout(contents); // taken from the window, with its widgets
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
