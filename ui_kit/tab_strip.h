// A strip of tabs over a client area, with the pages laid over it as its
// siblings (the strip itself holds no pages).
#pragma once

#include <QTabBar>

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
