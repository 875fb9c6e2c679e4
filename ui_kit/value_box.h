// A bordered label that shows a value (an address, a register's contents).
// It is a keyboard focus stop (Tab, not the mouse), drawn with a focus
// rectangle while it has the focus, so that a screen reader reaches it:
// there it is a read-only text field named by its accessible name ("Dato
// LPT") whose text is the value.
#pragma once

#include <QLabel>

class ValueBox : public QLabel {
    Q_OBJECT
public:
    // Placed within the parent like the other controls (twipsRect()); empty
    // until setValue().
    ValueBox(QWidget *parent, const QString &name, const QRect &geometry);

    void setValue(const QString &value);

    // Where the value is drawn, within the box.
    QRect textRect() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
