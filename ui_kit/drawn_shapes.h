// Lines and rectangles drawn on a window or frame, placed in twips. Each is
// a small transparent widget so that it has a name and a place like any
// other control, and never takes a mouse click.
#pragma once

#include <QWidget>

class DrawnLine : public QWidget {
    Q_OBJECT
public:
    // From (x1, y1) to (x2, y2) in twips within the parent; horizontal or vertical.
    DrawnLine(const QString &name, int x1, int y1, int x2, int y2, QWidget *parent);

    QPoint from() const { return from_; }
    QPoint to() const { return to_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPoint from_;
    QPoint to_;
};

class DrawnRectangle : public QWidget {
    Q_OBJECT
public:
    DrawnRectangle(const QString &name, int left, int top, int width, int height, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};
