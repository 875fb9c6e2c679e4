#include "connector_view.h"

#include "twips.h"

#include <QPainter>
#include <QPainterPath>

using namespace valmire;

namespace {
constexpr int kMarginTwips = 150;
constexpr int kLaneTwips = 105; // one loopback link per lane between the rows
constexpr int kLanes = 5;
const QColor kLinkColours[kLanes] = {QColor(0xC0, 0x00, 0xC0), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x60, 0xD0),
                                     QColor(0xB0, 0x60, 0x00), QColor(0x00, 0x00, 0x00)};
bool onTopRow(int pin) { return pin <= 13; }
} // namespace

ConnectorView::ConnectorView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connector"));
    setAccessibleName(QStringLiteral("Conector del puerto paralelo"));
    const QSize cell = PinView::cellSize();
    const int margin = twips(kMarginTwips);
    const int bottomTop = margin + cell.height() + twips(kLaneTwips * (kLanes + 1));
    // Created in pin order, which is the order a screen reader walks them.
    for (const PinInfo &info : pins::kAll) {
        auto *view = new PinView(info, this);
        const int n = info.number;
        if (onTopRow(n))
            view->move(margin + (13 - n) * cell.width(), margin);
        else
            view->move(margin + cell.width() / 2 + (25 - n) * cell.width(), bottomTop);
        pins_[static_cast<std::size_t>(n - 1)] = view;
    }
    setFixedSize(2 * margin + 13 * cell.width(), bottomTop + cell.height() + margin);
}

void ConnectorView::showState(const ConnectorState &state)
{
    for (PinView *view : pins_)
        view->setHigh(pins::isHigh(view->pin(), state));
    const bool loopback = state.plug == SimulatedPlug::Loopback;
    if (loopback != loopback_) {
        loopback_ = loopback;
        update();
    }
}

void ConnectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The D-shaped shell, wider at the top.
    const QRect all = rect().adjusted(1, 1, -1, -1);
    const int slant = PinView::cellSize().width() / 2;
    QPainterPath shell;
    shell.moveTo(all.left(), all.top());
    shell.lineTo(all.right(), all.top());
    shell.lineTo(all.right() - slant, all.bottom());
    shell.lineTo(all.left() + slant, all.bottom());
    shell.closeSubpath();
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(QColor(0xD8, 0xD8, 0xD0));
    painter.drawPath(shell);

    if (!loopback_)
        return;
    const int laneTop = pin(1)->geometry().bottom();
    int lane = 0;
    for (const LoopbackLink &link : kLoopbackLinks) {
        const int y = laneTop + twips(kLaneTwips) * (lane + 1);
        QPolygon path;
        for (int number : {link.fromPin, link.toPin}) {
            const QRect cell = pin(number)->geometry();
            const QPoint edge(cell.center().x(), onTopRow(number) ? cell.bottom() : cell.top());
            if (path.isEmpty())
                path << edge << QPoint(edge.x(), y);
            else
                path << QPoint(edge.x(), y) << edge;
        }
        painter.setPen(QPen(kLinkColours[lane], 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(path);
        ++lane;
    }
}
