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
        if (hasFocusIn(target)) {
            say(target, message);
            return;
        }
        // Not there yet: the first focus change into the window delivers it.
        auto *wait = new QObject(target);
        QObject::connect(qApp, &QApplication::focusChanged, wait, [target, message, wait](QWidget *, QWidget *now) {
            if (!now || now->window() != target)
                return;
            wait->deleteLater();
            QTimer::singleShot(0, target, [target, message] {
                if (target)
                    say(target, message);
            });
        });
    });
}

#include "announcement.moc"
