// A check box that only shows a state: it looks disabled and never changes
// on a click or a key, yet it takes the keyboard focus (Tab), so that a
// screen reader reaches it and reads "checked" or "not checked".
#pragma once

#include <QCheckBox>

class ReadOnlyCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ReadOnlyCheckBox(QWidget *parent);

protected:
    void nextCheckState() override {} // a click leaves the state as it is
    void paintEvent(QPaintEvent *) override;
};
