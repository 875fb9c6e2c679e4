// A bordered label that shows a value (an address, a register's contents).
// Screen readers announce it by what it shows ("Dato LPT") followed by its
// current value, which is kept as the accessible description.
#pragma once

#include <QLabel>

class ValueBox : public QLabel {
    Q_OBJECT
public:
    // Placed in twips within its container, like the other controls.
    ValueBox(QWidget *container, const QString &name, const QString &spokenName, const QString &value,
             int left, int top, int width, int height);

    void setValue(const QString &value);
};
