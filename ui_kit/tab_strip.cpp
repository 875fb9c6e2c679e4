#include "tab_strip.h"

#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

TabStrip::TabStrip(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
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
