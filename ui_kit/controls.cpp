#include "controls.h"

#include "twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

QLabel *makeLabel(QWidget *container, const QString &name, const QString &text, int left, int top,
                  int width, int height)
{
    auto *label = new QLabel(text, container);
    label->setObjectName(name);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *makeAutoSizeLabel(QWidget *container, const QString &name, const QString &text, int left,
                          int top)
{
    QLabel *label = makeLabel(container, name, text, left, top, 0, 0);
    label->adjustSize();
    return label;
}

QGroupBox *makeFrame(QWidget *container, const QString &name, const QString &caption, int left,
                     int top, int width, int height)
{
    auto *frame = new QGroupBox(caption, container);
    frame->setObjectName(name);
    frame->setGeometry(twipsRect(left, top, width, height));
    return frame;
}

QPushButton *makeButton(QWidget *container, const QString &name, const QString &caption, int left,
                        int top, int width, int height)
{
    auto *button = new QPushButton(caption, container);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, width, height));
    button->setAutoDefault(false);
    return button;
}
