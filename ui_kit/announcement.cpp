#include "announcement.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class SpokenNotice : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("spokenNotice"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

    void say(const QString &message)
    {
        hide();
        setAccessibleName(message);
        show();
    }
};

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
};

QAccessibleInterface *noticeAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("SpokenNotice") && object && object->isWidgetType())
        return new NoticeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
const bool noticeAccessibleInstalled = (QAccessible::installFactory(noticeAccessible), true);

void say(QWidget *window, const QString &message)
{
    auto *notice = window->findChild<SpokenNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new SpokenNotice(window);
    notice->say(message);
}

bool hasFocusIn(QWidget *window)
{
    QWidget *focused = QApplication::focusWidget();
    return focused && focused->window() == window && window->isActiveWindow();
}

// A message for a window that does not have the focus yet: the first focus
// change into the window delivers it. A window has at most one; a newer
// message replaces an older one, which would be stale by then.
class PendingNotice : public QObject {
    Q_OBJECT
public:
    explicit PendingNotice(QWidget *window) : QObject(window)
    {
        connect(qApp, &QApplication::focusChanged, this, [this, window](QWidget *, QWidget *now) {
            if (!now || now->window() != window)
                return;
            disconnect(qApp, nullptr, this, nullptr);
            QPointer<QWidget> target = window;
            QTimer::singleShot(0, window, [target, message = message] {
                if (target)
                    say(target, message);
            });
            setParent(nullptr); // a newer message starts a notice of its own
            deleteLater();
        });
    }

    QString message;
};

PendingNotice *pendingNoticeOf(QWidget *window)
{
    return window->findChild<PendingNotice *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void announce(QWidget *window, const QString &message)
{
    if (!window || message.isEmpty())
        return;
    // Queued, so that the screen reader has heard of the focus first when the
    // window has only just been activated.
    QPointer<QWidget> target = window;
    QTimer::singleShot(0, window, [target, message] {
        if (!target)
            return;
        PendingNotice *pending = pendingNoticeOf(target);
        if (hasFocusIn(target)) {
            delete pending;
            say(target, message);
            return;
        }
        if (!pending)
            pending = new PendingNotice(target);
        pending->message = message;
    });
}

#include "announcement.moc"
