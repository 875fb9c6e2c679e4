/*
 * Creates labels, frames and buttons under a parent with a given object name, text and geometry,
 * and returns each new control for any further setup; makeAutoSizeLabel builds on makeLabel.
 */
#include "controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Text keeps to the top-left corner whatever the geometry.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *makeAutoSizeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &topLeft,
                          const std::optional<QFont> &font)
{
    // Starts at zero size; adjustSize then fits the label to its text, in the font set just
    // before.
    QLabel *label = makeLabel(parent, name, text, QRect(topLeft, QSize(0, 0)));
    if (font)
        label->setFont(*font);
    label->adjustSize();
    return label;
}

QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    return frame;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Not auto-default, so it does not become a dialog's default button on taking the focus.
    button->setAutoDefault(false);
    return button;
}
