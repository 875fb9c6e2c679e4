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

void ValueBox::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    focus.backgroundColor = palette().color(backgroundRole());
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
