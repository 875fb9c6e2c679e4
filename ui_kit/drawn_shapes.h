// Lines and rectangles drawn on a window or frame. Each is a small
// transparent widget so that it has a name and a place like any other
// control, and never takes a mouse click.
//
// Which pixels a shape covers, the same for every line and rectangle: a
// coordinate names the pixel that starts there (column x, row y); a line
// covers both its end points; a rectangle at (left, top, width, height) has
// its edges on the lines at left, top, left + width and top + height. So a
// line drawn along a rectangle's edge, or ending on it, meets it exactly
// and never overshoots it.
#pragma once

#include <QWidget>

class DrawnLine : public QWidget {
    Q_OBJECT
public:
    // From `from` to `to` within the parent (twipsPoint()); horizontal or vertical.
    DrawnLine(QWidget *parent, const QString &name, const QPoint &from, const QPoint &to);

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
    // The outline of `bounds` within the parent (twipsRect()).
    DrawnRectangle(QWidget *parent, const QString &name, const QRect &bounds);

    QRect bounds() const { return bounds_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRect bounds_;
};
