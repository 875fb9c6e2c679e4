// One LED of the board, lit or dark, with its caption under it. A screen
// reader hears its name ("LED D0, pin 2") and its state ("encendido",
// "apagado") as the description, also when Tab reaches it.
#pragma once

#include <QWidget>

class PacedDescription;

class LedView : public QWidget {
    Q_OBJECT
public:
    LedView(const QString &objectName, const QString &caption, const QString &spokenName, QWidget *parent);

    void setLit(bool lit);
    bool isLit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PacedDescription *spoken_ = nullptr; // the level, for the screen reader, paced
    QString caption_;
    bool lit_ = true; // so that the first setLit(false) updates the description
};
