#include "drawn_shapes.h"

#include "accessible_widgets.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The layer that draws every shape of its parent, stacked under the
// parent's controls, over the shapes with one pixel to spare around them
// (on a scaled screen a pixel's last screen pixel may reach past its end).
class ShapeLayer : public QWidget {
    Q_OBJECT
public:
    explicit ShapeLayer(QWidget *parent) : QWidget(parent)
    {
        installAccessibleWidgets(); // silent to screen readers
        setObjectName(QStringLiteral("drawnShapes"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        lower();
    }

    static ShapeLayer *of(QWidget *parent)
    {
        auto *layer = parent->findChild<ShapeLayer *>(QString(), Qt::FindDirectChildrenOnly);
        return layer ? layer : new ShapeLayer(parent);
    }

    // Takes in a shape's pixels, from `from` to `to` both included.
    void cover(QPoint from, QPoint to)
    {
        const QRect pixels = QRect(from, to).normalized().adjusted(-1, -1, 1, 1);
        covered_ = covered_.isNull() ? pixels : covered_.united(pixels);
        setGeometry(covered_.intersected(parentWidget()->rect()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRect covered_;
};

// Where the pixels of the window's own coordinates lie on the screen's.
class DevicePixels {
public:
    explicit DevicePixels(qreal ratio) : ratio_(ratio), thickness_(std::max(1, int(std::floor(ratio + 1e-9)))) {}
    int at(int logical) const { return int(std::lround(logical * ratio_)); }
    // From the pixel at `from` to the one at `to`, both included.
    QRect segment(QPoint from, QPoint to) const
    {
        const QPoint a(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
        const QPoint b(std::max(from.x(), to.x()), std::max(from.y(), to.y()));
        return QRect(QPoint(at(a.x()), at(a.y())), QPoint(at(b.x()) + thickness_ - 1, at(b.y()) + thickness_ - 1));
    }

private:
    qreal ratio_;
    int thickness_;
};

void ShapeLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // In the screen's own pixels: every filled pixel lies whole on one.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.translate(-QPointF(pos()) * ratio); // the shapes' places are in the parent's coordinates
    painter.setRenderHint(QPainter::Antialiasing, false);
    const DevicePixels pixels(ratio);
    const QColor ink = palette().color(QPalette::WindowText);
    auto draw = [&](QPoint from, QPoint to) { painter.fillRect(pixels.segment(from, to), ink); };
    for (const QObject *child : parentWidget()->children()) {
        if (const auto *line = qobject_cast<const DrawnLine *>(child)) {
            draw(line->from(), line->to());
        } else if (const auto *shape = qobject_cast<const DrawnRectangle *>(child)) {
            const QRect r = shape->bounds();
            const QPoint topLeft = r.topLeft();
            const QPoint bottomRight = topLeft + QPoint(r.width(), r.height());
            draw(topLeft, QPoint(bottomRight.x(), topLeft.y()));
            draw(QPoint(topLeft.x(), bottomRight.y()), bottomRight);
            draw(topLeft, QPoint(topLeft.x(), bottomRight.y()));
            draw(QPoint(bottomRight.x(), topLeft.y()), bottomRight);
        }
    }
}

} // namespace

DrawnLine::DrawnLine(QWidget *parent, const QString &name, const QPoint &from, const QPoint &to)
    : QObject(parent), from_(from), to_(to)
{
    setObjectName(name);
    ShapeLayer::of(parent)->cover(from, to);
}

DrawnRectangle::DrawnRectangle(QWidget *parent, const QString &name, const QRect &bounds)
    : QObject(parent), bounds_(bounds)
{
    setObjectName(name);
    ShapeLayer::of(parent)->cover(bounds.topLeft(), bounds.topLeft() + QPoint(bounds.width(), bounds.height()));
}

#include "drawn_shapes.moc"
