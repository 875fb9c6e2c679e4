#include "value_box.h"

ValueBox::ValueBox(QWidget *parent, const QString &name, const QRect &geometry) : QLabel(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    // A single plain line on all four sides, in the text colour, so that it
    // shows on the white of an address box and on the window's grey alike.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void ValueBox::setValue(const QString &value)
{
    setText(value);
    setAccessibleDescription(value);
}
