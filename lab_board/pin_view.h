// One pin of the connector: its number, signal name and level, the level
// shown by colour and by text. Its cell is sized by its font, so no text is
// clipped whatever the font. A screen reader hears "Pin 1, /STROBE" and
// the level ("alto", "bajo") as the description.
#pragma once

#include "pin_table.h"

#include <QWidget>

class PacedDescription;

class PinView : public QWidget {
    Q_OBJECT
public:
    PinView(const PinInfo &pin, QWidget *parent);

    void setHigh(bool high);
    bool isHigh() const { return high_; }
    const PinInfo &pin() const { return pin_; }

    // The cell that holds the number, the widest signal name and the level in `font`.
    static QSize cellSize(const QFont &font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PacedDescription *spoken_ = nullptr; // the level, for the screen reader, paced
    const PinInfo &pin_;
    bool high_ = true; // so that the first setHigh(false) updates the description
};
