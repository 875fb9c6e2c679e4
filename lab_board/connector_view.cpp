/*
 * Draws the parallel socket as a fixed-size widget holding one PinView per pin, with the shell and
 * the loopback links painted behind them. The constructor creates a view for each entry of
 * pins::kAll, places it by its number and stores it at index number−1, which is where pin() looks.
 * showState sets each view's level from the state, and repaints this widget only when the loopback
 * plug comes or goes.
 */
#include "connector_view.h"

#include "twips.h"

#include <QPainter>
#include <QPainterPath>

using namespace valmire;

namespace {
constexpr int kMarginTwips = 150;
constexpr int kLaneTwips = 105; // one loopback link per lane between the columns
constexpr int kLanes = 5;
const QColor kLinkColours[kLanes] = {QColor(0xC0, 0x00, 0xC0), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x60, 0xD0),
                                     QColor(0xB0, 0x60, 0x00), QColor(0x00, 0x00, 0x00)};
// Pins 1 to 13, the socket's wider row, make the left column.
bool inLeftColumn(int pin) { return pin <= 13; }
} // namespace

ConnectorView::ConnectorView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connector"));
    setAccessibleName(QStringLiteral("Conector del puerto paralelo"));
    const QSize cell = PinView::cellSize(font());
    const int margin = twips(kMarginTwips);
    // The right column starts after the left cells plus kLanes+1 lane widths. Links use lanes 1 to
    // 5, and the extra width keeps the last one clear of the right cells.
    const int rightColumn = margin + cell.width() + twips(kLaneTwips * (kLanes + 1));
    // Created in pin order, which is the order a screen reader walks them.
    for (const PinInfo &info : pins::kAll) {
        auto *view = new PinView(info, this);
        const int n = info.number;
        // Pins 14 to 25 sit half a cell lower, so pin 14 falls between pins 1 and 2 as on the
        // staggered socket. Twelve pins then end half a cell above pin 13.
        if (inLeftColumn(n))
            view->move(margin, margin + (n - 1) * cell.height());
        else
            view->move(rightColumn, margin + cell.height() / 2 + (n - 14) * cell.height());
        pins_[static_cast<std::size_t>(n - 1)] = view;
    }
    // The height is set by the left column's 13 cells, the longer of the two.
    setFixedSize(rightColumn + cell.width() + margin, 2 * margin + 13 * cell.height());
}

void ConnectorView::showState(const ConnectorState &state)
{
    for (PinView *view : pins_)
        view->setHigh(pins::isHigh(view->pin(), state));
    const bool loopback = state.plug == SimulatedPlug::Loopback;
    // Pin levels repaint inside their own views. This widget needs update() only when the links
    // appear or vanish.
    if (loopback != loopback_) {
        loopback_ = loopback;
        update();
    }
}

void ConnectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The D-shaped shell turned on its side, wider on the left.
    const QRect all = rect().adjusted(1, 1, -1, -1);
    // Cutting half a pin cell off each right corner narrows that side into the D shape.
    const int slant = pin(1)->height() / 2;
    QPainterPath shell;
    shell.moveTo(all.left(), all.top());
    shell.lineTo(all.right(), all.top() + slant);
    shell.lineTo(all.right(), all.bottom() - slant);
    shell.lineTo(all.left(), all.bottom());
    shell.closeSubpath();
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(QColor(0xD8, 0xD8, 0xD0));
    painter.drawPath(shell);

    if (!loopback_)
        return;
    const int laneLeft = pin(1)->geometry().right();
    int lane = 0;
    // Each link takes the next lane and colour, so kLoopbackLinks can hold at most kLanes links,
    // one colour each.
    for (const LoopbackLink &link : kLoopbackLinks) {
        const int x = laneLeft + twips(kLaneTwips) * (lane + 1);
        QPolygon path;
        // For each link, the path runs from the first pin's inner edge across to its lane. It goes
        // along the lane to the second pin's height, then in to that pin's inner edge: the right
        // edge for the left column and the left edge for the right column.
        for (int number : {link.fromPin, link.toPin}) {
            const QRect cell = pin(number)->geometry();
            const QPoint edge(inLeftColumn(number) ? cell.right() : cell.left(), cell.center().y());
            if (path.isEmpty())
                path << edge << QPoint(x, edge.y());
            else
                path << QPoint(x, edge.y()) << edge;
        }
        painter.setPen(QPen(kLinkColours[lane], 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(path);
        ++lane;
    }
}
