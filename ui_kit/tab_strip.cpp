#include "tab_strip.h"

#include "accessible_widgets.h"

#include <QAccessible>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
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

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const int tabsHeight = count() > 0 ? tabRect(0).height() : 0;

    // The client area's frame below the tabs, its top edge under the tabs' last row.
    QStyleOptionTabWidgetFrame pane;
    pane.initFrom(this);
    pane.rect = rect().adjusted(0, tabsHeight - 1, 0, 0);
    pane.shape = shape();
    pane.tabBarSize = QSize(width(), tabsHeight);
    pane.tabBarRect = QRect(0, 0, width(), tabsHeight);
    pane.selectedTabRect = currentIndex() >= 0 ? tabRect(currentIndex()) : QRect();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, pane);

    // Then the tabs, the selected one last so that it joins the pane. A
    // style may paint below a tab, taking the tab bar to end there (Fusion
    // fills the gap under the selected tab); here the client area lies
    // below, so the tabs are kept to their row.
    painter.setClipRect(QRect(0, 0, width(), tabsHeight));
    const auto drawTab = [&](int index) {
        QStyleOptionTab tab;
        initStyleOption(&tab, index);
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    };
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex())
            drawTab(i);
    }
    if (currentIndex() >= 0)
        drawTab(currentIndex());
}
