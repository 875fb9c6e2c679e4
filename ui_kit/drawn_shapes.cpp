#include "drawn_shapes.h"

#include "accessible_widgets.h"

#include <QPainter>

namespace {
void makeDecoration(QWidget *widget, const QString &name)
{
    installAccessibleWidgets(); // silent to screen readers
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setFocusPolicy(Qt::NoFocus);
}

void preparePen(QPainter &painter, const QWidget *widget)
{
    // A one-pixel pen without antialiasing covers exactly the pixels named
    // by its coordinates.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 0));
}
} // namespace

DrawnLine::DrawnLine(QWidget *parent, const QString &name, const QPoint &from, const QPoint &to)
    : QWidget(parent), from_(from), to_(to)
{
    makeDecoration(this, name);
    // Both end points included: one pixel wide (or high).
    setGeometry(QRect(from_, to_).normalized());
}

void DrawnLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    preparePen(painter, this);
    painter.drawLine(from_ - pos(), to_ - pos());
}

DrawnRectangle::DrawnRectangle(QWidget *parent, const QString &name, const QRect &bounds)
    : QWidget(parent), bounds_(bounds)
{
    makeDecoration(this, name);
    // The far edges lie on left + width and top + height: one pixel more.
    setGeometry(QRect(bounds.topLeft(), bounds.size() + QSize(1, 1)));
}

void DrawnRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    preparePen(painter, this);
    painter.drawRect(QRect(QPoint(0, 0), bounds_.size())); // a stroked rect covers size + 1
}
