// A widget's accessible description for a state that may change faster
// than anyone can listen (a pin a program toggles a thousand times a
// second): every change of the description is an event for the screen
// reader, and a flood of them makes Orca drop events, the ones that matter
// among them. The first change after a quiet spell is set at once; later
// ones at most every kEveryMs, always the newest. What the widget draws is
// not paced: only what it tells the screen reader.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

class PacedDescription : public QObject {
    Q_OBJECT
public:
    static constexpr int kEveryMs = 500;

    explicit PacedDescription(QWidget *widget);

    void set(const QString &description);

private:
    void apply();

    QWidget *widget_;
    QString wanted_;
    QElapsedTimer sinceSet_;
    QTimer later_;
};
