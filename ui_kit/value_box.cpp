#include "value_box.h"

ValueBox::ValueBox(QWidget *parent, const QString &name, const QRect &geometry) : QLabel(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

void ValueBox::setValue(const QString &value)
{
    setText(value);
    setAccessibleDescription(value);
}
