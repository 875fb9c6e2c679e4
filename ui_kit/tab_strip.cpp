#include "tab_strip.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

TabStrip::TabStrip(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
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
