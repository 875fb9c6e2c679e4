/*
 * Activates a window once it has painted its first frame. The watcher is a child of the window,
 * filters the window's events, and on the first Paint posts the activation to a zero-delay timer
 * and removes itself.
 */
#include "window_activation.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWidget *window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            // The whole frame is drawn and flushed before the event loop
            // next runs a timer.
            QTimer::singleShot(0, window_, [window = window_] {
                // The window may be destroyed before the timer fires; the QPointer is then null
                // and nothing is activated.
                if (window)
                    window->activateWindow();
            });
            window_->removeEventFilter(this);
            // Only the first Paint matters, so the watcher detaches and deletes itself, and false
            // lets the paint go on as usual.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void activateAfterFirstFrame(QWidget *window) { new FirstFrameWatch(window); }
