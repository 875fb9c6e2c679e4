// One LED of the board, lit or dark. A screen reader hears its name ("LED
// D0, pin 2") and its state ("encendido", "apagado") as the description.
#pragma once

#include <QColor>
#include <QLabel>

class LedView : public QLabel {
    Q_OBJECT
public:
    LedView(const QString &objectName, const QString &caption, const QString &spokenName, QWidget *parent);

    void setLit(bool lit);
    bool isLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool lit_ = true; // so that the first setLit(false) updates the description
};
