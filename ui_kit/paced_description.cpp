#include "paced_description.h"

#include <QWidget>

PacedDescription::PacedDescription(QWidget *widget) : QObject(widget), widget_(widget)
{
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &PacedDescription::apply);
}

void PacedDescription::set(const QString &description)
{
    wanted_ = description;
    if (later_.isActive())
        return; // the newest goes out when the wait ends
    if (!sinceSet_.isValid() || sinceSet_.elapsed() >= kEveryMs)
        apply();
    else
        later_.start(static_cast<int>(kEveryMs - sinceSet_.elapsed()));
}

void PacedDescription::apply()
{
    if (wanted_ == widget_->accessibleDescription())
        return;
    // Qt tells the screen reader of every call, changed or not.
    widget_->setAccessibleDescription(wanted_);
    sinceSet_.start();
}
