#include "value_box.h"

#include "twips.h"

ValueBox::ValueBox(QWidget *container, const QString &name, const QString &spokenName, const QString &value,
                   int left, int top, int width, int height)
    : QLabel(container)
{
    setObjectName(name);
    setGeometry(twipsRect(left, top, width, height));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setAccessibleName(spokenName);
    setValue(value);
}

void ValueBox::setValue(const QString &value)
{
    setText(value);
    setAccessibleDescription(value);
}
