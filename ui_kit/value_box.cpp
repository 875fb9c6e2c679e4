#include "value_box.h"

#include "accessible_widgets.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

ValueBox::ValueBox(QWidget *parent, const QString &name, const QRect &geometry) : QLabel(parent)
{
    installAccessibleWidgets();
    setObjectName(name);
    setGeometry(geometry);
    // A single plain line on all four sides, in the text colour, so that it
    // shows on the white of an address box and on the window's grey alike.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);
}

void ValueBox::setValue(const QString &value)
{
    setText(value);
}

QRect ValueBox::textRect() const
{
    // Where a label puts its text: inside the margin, and half an "x" in from
    // the frame when it has no indent of its own.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int inset = indent();
    if (inset < 0 && frameWidth() > 0)
        inset = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (inset > 0)
        area.setLeft(area.left() + inset);
    return area;
}

void ValueBox::paintEvent(QPaintEvent *)
{
    // Drawn the way a label that takes no focus draws itself: one that takes
    // the focus lays its text out as a document instead, a fraction of a
    // pixel apart.
    QStylePainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    painter.drawItemText(textRect(), int(alignment()) | Qt::TextForceLeftToRight, option.palette, isEnabled(), text(),
                         foregroundRole());
    if (!hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    focus.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
