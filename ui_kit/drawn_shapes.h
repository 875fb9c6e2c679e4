// Lines and rectangles drawn on a window or frame. Each is a named object
// with its place, so that it can be found like any control; all the shapes
// of one parent are drawn by one painter, on a transparent layer under the
// parent's controls that never takes a mouse click and says nothing to a
// screen reader.
//
// Which pixels a shape covers, the same for every line and rectangle: a
// coordinate names the pixel that starts there (column x, row y); a line
// covers both its end points; a rectangle at (left, top, width, height) has
// its edges on the lines at left, top, left + width and top + height. So a
// line drawn along a rectangle's edge, or ending on it, meets it exactly
// and never overshoots it. On a scaled screen each such pixel is drawn in
// the screen's own pixels, as many as the scale holds whole (at least one),
// so that no line is ever lost between two of them.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

class DrawnLine : public QObject {
    Q_OBJECT
public:
    // From `from` to `to` within the parent (twipsPoint()); horizontal or vertical.
    DrawnLine(QWidget *parent, const QString &name, const QPoint &from, const QPoint &to);

    QPoint from() const { return from_; }
    QPoint to() const { return to_; }

private:
    QPoint from_;
    QPoint to_;
};

class DrawnRectangle : public QObject {
    Q_OBJECT
public:
    // The outline of `bounds` within the parent (twipsRect()).
    DrawnRectangle(QWidget *parent, const QString &name, const QRect &bounds);

    QRect bounds() const { return bounds_; }

private:
    QRect bounds_;
};
