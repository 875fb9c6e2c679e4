/*
 * Draws one LED as a red circle above its caption and keeps a paced spoken description of its
 * state. The constructor sizes the widget from the LED diameter and the caption's text bounds,
 * then calls setLit(false); because lit_ starts true, that call sets the first description. Later
 * setLit calls redraw and re-describe only on a real change.
 */
#include "led_view.h"

#include "paced_description.h"

#include "twips.h"

#include <QPainter>

namespace {
constexpr int kLedTwips = 270;  // diameter
constexpr int kGapTwips = 60;
const QColor kLit(0xE0, 0x10, 0x10);
const QColor kDark(0x50, 0x18, 0x18);
} // namespace

LedView::LedView(const QString &objectName, const QString &caption, const QString &spokenName, QWidget *parent)
    : QWidget(parent), caption_(caption)
{
    spoken_ = new PacedDescription(this);
    setObjectName(objectName);
    setAccessibleName(spokenName);
    setFocusPolicy(Qt::TabFocus); // a screen reader user reaches it with Tab and hears its state
    // The caption may take more than one line; the LED sits above it.
    const QSize text = fontMetrics().boundingRect(QRect(), Qt::AlignHCenter, caption).size();
    // Width is the larger of the LED and the caption plus 4 px; height stacks the LED, the gap and
    // the caption's text height, so the bottom-aligned caption never overlaps the circle painted
    // at the top.
    setMinimumSize(std::max(twips(kLedTwips), text.width() + 4), twips(kLedTwips + kGapTwips) + text.height());
    setLit(false);
}

void LedView::setLit(bool lit)
{
    // An unchanged state returns here, so the description is not set again.
    if (lit == lit_)
        return;
    lit_ = lit;
    spoken_->set(lit ? QStringLiteral("encendido") : QStringLiteral("apagado"));
    update();
}

void LedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBottom, caption_);
    painter.setRenderHint(QPainter::Antialiasing);
    const int size = twips(kLedTwips);
    const QRect led((width() - size) / 2, 0, size, size);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(lit_ ? kLit : kDark);
    // Shrunk by 1 px so the 1 px black outline stays inside the square.
    painter.drawEllipse(led.adjusted(1, 1, -1, -1));
    if (lit_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 200, 200));
        // The shine is a quarter of the LED, up and to the left: with an 18 px LED it is 4 px
        // square at (left+4, top+3).
        painter.drawEllipse(QRect(led.left() + size / 4, led.top() + size / 5, size / 4, size / 4));
    }
    if (hasFocus()) { // clearly, on the dark cells too
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
