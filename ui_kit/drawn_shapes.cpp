#include "drawn_shapes.h"

#include "twips.h"

#include <QPainter>

namespace {
void makeDecoration(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setFocusPolicy(Qt::NoFocus);
}
} // namespace

DrawnLine::DrawnLine(const QString &name, int x1, int y1, int x2, int y2, QWidget *parent)
    : QWidget(parent), from_(twipsPoint(x1, y1)), to_(twipsPoint(x2, y2))
{
    makeDecoration(this, name);
    // One pixel wide (or high) box holding the line.
    setGeometry(QRect(from_, to_).normalized().adjusted(0, 0, 1, 1));
}

void DrawnLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(from_ - pos(), to_ - pos());
}

DrawnRectangle::DrawnRectangle(const QString &name, int left, int top, int width, int height,
                               QWidget *parent)
    : QWidget(parent)
{
    makeDecoration(this, name);
    setGeometry(twipsRect(left, top, width, height));
}

void DrawnRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
