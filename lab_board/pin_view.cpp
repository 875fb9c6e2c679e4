/*
 * Draws one connector pin as a rounded cell holding its bold number, signal name and level text,
 * coloured by level, or grey for ground. setHigh() updates the level, the description and the
 * drawing only when the level changes. cellSize() gives every pin the same cell, sized from the
 * font so the widest name fits.
 */
#include "pin_view.h"

#include "paced_description.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor kHigh(0xF0, 0x60, 0x40);
const QColor kLow(0x40, 0x50, 0x70);
const QColor kGround(0x60, 0x60, 0x60);
constexpr int kPadding = 4; // inside the rounded border, and between number and text

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// The widest pin number, in bold.
int numberWidth(const QFont &font) { return QFontMetrics(boldOf(font)).horizontalAdvance(QStringLiteral("25")); }
} // namespace

PinView::PinView(const PinInfo &pin, QWidget *parent) : QWidget(parent), pin_(pin)
{
    spoken_ = new PacedDescription(this);
    setObjectName(QStringLiteral("pin%1").arg(pin.number));
    setAccessibleName(QStringLiteral("Pin %1, %2").arg(pin.number).arg(QLatin1String(pin.signal)));
    setToolTip(accessibleName());
    setFocusPolicy(Qt::TabFocus); // a screen reader user reaches it with Tab and hears its level
    // Every pin gets the same fixed cell for its font, whatever signal it carries.
    setFixedSize(cellSize(font()));
    setHigh(false);
}

QSize PinView::cellSize(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The text column must fit both level words and every signal name in the table, such as
    // "/SELECT IN".
    int text = std::max(metrics.horizontalAdvance(QStringLiteral("alto")), metrics.horizontalAdvance(QStringLiteral("bajo")));
    for (const PinInfo &pin : pins::kAll)
        text = std::max(text, metrics.horizontalAdvance(QLatin1String(pin.signal)));
    const int line = std::max(metrics.height(), QFontMetrics(boldOf(font)).height());
    // Width is padding at both edges and between the columns, plus the number, the text and 2 for
    // the border. Height is two lines of the taller of bold and plain, plus padding and border.
    return {3 * kPadding + numberWidth(font) + text + 2, 2 * line + kPadding + 2};
}

void PinView::setHigh(bool high)
{
    if (high == high_)
        return;
    high_ = high;
    spoken_->set(high ? QStringLiteral("alto") : QStringLiteral("bajo"));
    update();
}

void PinView::paintEvent(QPaintEvent *)
{
    // Two lines: the number in bold and the signal, then the level under the signal.
    QPainter painter(this);
    const QRect cell = rect().adjusted(1, 1, -2, -2);
    painter.setPen(Qt::black);
    // Ground pins stay grey whatever high_ holds.
    painter.setBrush(pin_.role == PinRole::Ground ? kGround : high_ ? kHigh : kLow);
    painter.drawRoundedRect(cell, 4, 4);

    // Black text on the light high colour; white on the dark low and ground cells.
    painter.setPen(high_ ? Qt::black : Qt::white);
    const int number = numberWidth(font());
    // Each line gets half the height left after padding; the level line is the signal's rectangle
    // moved down by one line.
    const int line = (height() - kPadding) / 2;
    const QRect first(kPadding, kPadding / 2, width() - 2 * kPadding, line);
    painter.setFont(boldOf(font()));
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, QString::number(pin_.number));
    painter.setFont(font());
    const QRect text = first.adjusted(number + kPadding, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(pin_.signal));
    painter.drawText(text.translated(0, line), Qt::AlignLeft | Qt::AlignVCenter,
                     high_ ? QStringLiteral("alto") : QStringLiteral("bajo"));
    if (hasFocus()) { // clearly, on the dark cells too
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
