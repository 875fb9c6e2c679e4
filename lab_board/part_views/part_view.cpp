/*
 * Paces a view's accessible description for a screen reader. say() keeps the newest text as
 * pending. It speaks that text at once if the last announcement is at least kSpeakEveryMs old;
 * otherwise it arms the single-shot timer for the time left. speak() announces a pending text only
 * once, and only while the view is visible.
 */
#include "part_view.h"

#include "announcement.h"

PartView::PartView(const QString &objectName, const QString &spokenName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setAccessibleName(spokenName);
    setFocusPolicy(Qt::StrongFocus); // Tab reaches it, and a screen reader reads what it shows
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &PartView::speak);
}

void PartView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restarting the clock on show makes what the part shows wait a full interval, so the plug's
    // name is heard first.
    sinceSpoken_.start();
    said_.clear();
    pending_ = accessibleDescription();
    if (!pending_.isEmpty())
        later_.start(kSpeakEveryMs);
}

void PartView::say(const QString &spoken)
{
    if (spoken == accessibleDescription())
        return;
    setAccessibleDescription(spoken);
    pending_ = spoken;
    if (!isVisible())
        return;
    if (!sinceSpoken_.isValid() || sinceSpoken_.elapsed() >= kSpeakEveryMs)
        speak();
    else if (!later_.isActive())
        later_.start(static_cast<int>(kSpeakEveryMs - sinceSpoken_.elapsed()));
}

void PartView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    later_.stop(); // unplugged while it waited: nothing more to say of it
}

void PartView::speak()
{
    if (pending_.isEmpty() || pending_ == said_ || !isVisible())
        return;
    said_ = pending_;
    sinceSpoken_.start();
    announce(window(), pending_);
}
