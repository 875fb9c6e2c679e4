// What a part plugged into the board shows, drawn on the board: one class
// per part, each in a file of its own; part_view_catalog.h names which view
// each plug has. Every view fits in the room the LED board takes, so the
// board keeps its size whatever is plugged in.
//
// A listener hears what the part shows: it is the view's accessible
// description, and its changes reach the screen reader at a pace one can
// follow: the first at once, then at most one every kSpeakEveryMs, always
// the newest (a counter at 10 Hz is heard every two seconds, not skipped).
#pragma once

#include "peripheral.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

class BoardLink;

class PartView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpeakEveryMs = 2000;

    PartView(const QString &objectName, const QString &spokenName, QWidget *parent);

    // Shows the part as it is at portNs (a time on the part's own clock);
    // called at every frame while the part is plugged in.
    virtual void showPart(const valmire::Peripheral &part, int64_t portNs) = 0;

protected:
    // Just plugged in: the plug's name is heard first, what the part shows after.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // What the part shows, as a listener hears it: the view's description,
    // spoken when it changes.
    void say(const QString &spoken);

private:
    void speak();

    QString said_;
    QString pending_;
    QElapsedTimer sinceSpoken_;
    QTimer later_;
};
