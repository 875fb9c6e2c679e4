// One pin of the connector: its number, signal name and level, the level
// shown by colour and by text. A screen reader hears "Pin 1, /STROBE" and
// the level ("alto", "bajo") as the description.
#pragma once

#include "pin_table.h"

#include <QWidget>

class PinView : public QWidget {
    Q_OBJECT
public:
    PinView(const PinInfo &pin, QWidget *parent);

    void setHigh(bool high);
    bool isHigh() const { return high_; }
    const PinInfo &pin() const { return pin_; }

    static QSize cellSize();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PinInfo &pin_;
    bool high_ = true; // so that the first setHigh(false) updates the description
};
