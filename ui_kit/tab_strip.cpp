#include "tab_strip.h"

#include "accessible_widgets.h"

#include <QAccessible>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QTimer>

TabStrip::TabStrip(QWidget *parent) : QTabBar(parent)
{
    installAccessibleWidgets();
    setDrawBase(false);
    setExpanding(false);
    for (const auto &[keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, by = by] { step(by); });
    }
    connect(this, &QTabBar::currentChanged, this, &TabStrip::tellTabsChanged);
}

void TabStrip::step(int by)
{
    if (count() == 0)
        return;
    // The focus first, so that the page being hidden does not pass it on.
    setFocus(Qt::TabFocusReason);
    setCurrentIndex((currentIndex() + by + count()) % count());
}

void TabStrip::focusInEvent(QFocusEvent *event)
{
    QTabBar::focusInEvent(event);
    // The current tab holds the focus within the strip; said after the
    // strip's own focus event.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && currentIndex() >= 0 && QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(currentIndex());
            QAccessible::updateAccessibility(&focus);
        }
    });
}

void TabStrip::tellTabsChanged(int current)
{
    if (!QAccessible::isActive()) {
        shown_ = current;
        return;
    }
    QAccessible::State selected;
    selected.selected = true;
    for (int tab : {shown_, current}) {
        if (tab < 0 || tab >= count())
            continue;
        QAccessibleStateChangeEvent change(this, selected);
        change.setChild(tab);
        QAccessible::updateAccessibility(&change);
    }
    shown_ = current;
}

void TabStrip::paintEvent(QPaintEvent *event)
{
    // The client area's frame below the tabs, then the tabs over its top edge.
    const int tabsHeight = count() > 0 ? tabRect(0).height() : 0;
    QStyleOptionTabWidgetFrame pane;
    pane.initFrom(this);
    pane.rect = rect().adjusted(0, tabsHeight - 1, 0, 0);
    pane.shape = shape();
    pane.tabBarSize = QSize(width(), tabsHeight);
    pane.tabBarRect = QRect(0, 0, width(), tabsHeight);
    pane.selectedTabRect = currentIndex() >= 0 ? tabRect(currentIndex()) : QRect();
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &pane, &painter, this);
    painter.end();
    QTabBar::paintEvent(event);
}
