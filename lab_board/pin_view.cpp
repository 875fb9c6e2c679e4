#include "pin_view.h"

#include "twips.h"

#include <QPainter>

namespace {
const QColor kHigh(0xF0, 0x60, 0x40);
const QColor kLow(0x40, 0x50, 0x70);
const QColor kGround(0x60, 0x60, 0x60);
} // namespace

PinView::PinView(const PinInfo &pin, QWidget *parent) : QWidget(parent), pin_(pin)
{
    setObjectName(QStringLiteral("pin%1").arg(pin.number));
    setAccessibleName(QStringLiteral("Pin %1, %2").arg(pin.number).arg(QLatin1String(pin.signal)));
    setToolTip(accessibleName());
    setFocusPolicy(Qt::TabFocus); // a screen reader user reaches it with Tab and hears its level
    setFixedSize(cellSize());
    setHigh(false);
}

QSize PinView::cellSize() { return twipsSize(990, 780); }

void PinView::setHigh(bool high)
{
    if (high == high_)
        return;
    high_ = high;
    setAccessibleDescription(high ? QStringLiteral("alto") : QStringLiteral("bajo"));
    update();
}

void PinView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect cell = rect().adjusted(1, 1, -2, -2);
    painter.setPen(Qt::black);
    painter.setBrush(pin_.role == PinRole::Ground ? kGround : high_ ? kHigh : kLow);
    painter.drawRoundedRect(cell, 4, 4);

    painter.setPen(high_ ? Qt::black : Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const int line = height() / 3;
    painter.drawText(QRect(0, 0, width(), line + 2), Qt::AlignCenter, QString::number(pin_.number));
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.8);
    painter.setFont(font);
    painter.drawText(QRect(0, line, width(), line), Qt::AlignCenter, QLatin1String(pin_.signal));
    painter.drawText(QRect(0, 2 * line - 2, width(), line), Qt::AlignCenter, accessibleDescription());
    if (hasFocus()) { // clearly, on the dark cells too
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
