#include "value_box.h"

#include "accessible_widgets.h"

#include <QEvent>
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
    // The text is set while the box takes no focus: see event().
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    setText(value);
    setFocusPolicy(policy);
}

bool ValueBox::event(QEvent *event)
{
    // A label that takes the focus keeps its text as a whole text document,
    // made when it is polished or given a text: an editor's machinery that
    // this box, which draws its text itself, never uses. Making one for each
    // box was a good part of the main window's start. (It is still made if
    // the box gets the focus, where a label needs it.)
    if (event->type() == QEvent::Polish)
        return QFrame::event(event);
    return QLabel::event(event);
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
    // Drawn the way a label that takes no focus draws itself, with a focus
    // rectangle while it has the focus.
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
