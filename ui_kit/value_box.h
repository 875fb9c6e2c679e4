// A bordered label that shows a value (an address, a register's contents).
// Screen readers announce it by its accessible name ("Dato LPT") followed by
// its current value, which is kept as the accessible description.
#pragma once

#include <QLabel>

class ValueBox : public QLabel {
    Q_OBJECT
public:
    // Placed within the parent like the other controls (twipsRect()); empty
    // until setValue().
    ValueBox(QWidget *parent, const QString &name, const QRect &geometry);

    void setValue(const QString &value);
};
