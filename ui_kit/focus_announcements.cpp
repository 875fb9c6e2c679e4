#include "focus_announcements.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class CurrentItemOnFocus final : public QObject {
public:
    explicit CurrentItemOnFocus(QAbstractItemView *view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            // After the toolkit's own focus event for the list, so that the entry is heard last.
            QTimer::singleShot(0, this, [view = QPointer<QAbstractItemView>(view_)] {
                if (!view || !view->hasFocus() || !view->currentIndex().isValid() || !QAccessible::isActive())
                    return;
                QAccessibleEvent focus(view.data(), QAccessible::Focus);
                focus.setChild(view->currentIndex().row());
                QAccessible::updateAccessibility(&focus);
            });
        return false;
    }

private:
    QAbstractItemView *view_;
};

class FocusBeforeCaret final : public QObject {
public:
    explicit FocusBeforeCaret(QLineEdit *box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || resending_)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        // The box selects its text on these, moving the caret before the
        // focus is told: it gets a plain focus instead, and selects its text
        // once the focus has been told.
        resending_ = true;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box_, &plain);
        resending_ = false;
        QTimer::singleShot(0, box_, [box = QPointer<QLineEdit>(box_)] {
            if (box && box->hasFocus() && !box->hasSelectedText())
                box->selectAll();
        });
        return true;
    }

private:
    QLineEdit *box_;
    bool resending_ = false;
};

} // namespace

void announceCurrentItemOnFocus(QAbstractItemView *view) { view->installEventFilter(new CurrentItemOnFocus(view)); }

void announceFocusBeforeCaret(QLineEdit *box) { box->installEventFilter(new FocusBeforeCaret(box)); }
