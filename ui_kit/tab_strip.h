// A strip of tabs over a client area, with the pages laid over it as its
// siblings (the strip itself holds no pages). Ctrl+Tab and Ctrl+Shift+Tab
// anywhere in its window go to the next and the previous tab, and bring the
// keyboard focus to the strip, where a screen reader reads the tab.
#pragma once

#include <QTabBar>

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void step(int by);
    void tellTabsChanged(int current);

    int shown_ = -1; // the tab last reported selected
};
