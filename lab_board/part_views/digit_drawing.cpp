/*
 * Turns a segment's share of time lit into a brightness and a colour, and paints one seven-segment
 * digit with its point. glowOfShare maps the share to a 0–1 glow, segmentColour blends from unlit
 * to lit red, and drawDigit lays out seven bar() polygons and a round point inside the given area,
 * optionally labelling them. drawDigit saves and restores the painter, so the caller's pen, brush
 * and font come back unchanged.
 */
#include "digit_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
const QColor kFace(0x10, 0x10, 0x10);
const QColor kUnlit(0x3C, 0x14, 0x14);
const QColor kLit(0xFF, 0x45, 0x30);
const QColor kLetters(0xC8, 0xC8, 0xC8);

// A bar with pointed ends from `from` to `to` (horizontal or vertical), `thick` across.
QPolygonF bar(QPointF from, QPointF to, double thick)
{
    // Equal y values build a horizontal hexagon; any other pair is treated as vertical. From (0,0)
    // to (10,0) with thick 2 the points are (0,0), (1,-1), (9,-1), (10,0), (9,1), (1,1).
    const double half = thick / 2;
    if (from.y() == to.y())
        return QPolygonF({from, {from.x() + half, from.y() - half}, {to.x() - half, to.y() - half}, to,
                          {to.x() - half, to.y() + half}, {from.x() + half, from.y() + half}});
    return QPolygonF({from, {from.x() + half, from.y() + half}, {to.x() + half, to.y() - half}, to,
                      {to.x() - half, to.y() - half}, {from.x() - half, from.y() + half}});
}
} // namespace

double glowOfShare(double share, double fullShare)
{
    // A zero or negative fullShare yields 0 rather than dividing by it.
    if (fullShare <= 0)
        return 0;
    // A share of 0.0625 against a fullShare of 0.25 gives ratio 0.25 and glow 0.5; a share above
    // fullShare clamps to 1.
    return std::sqrt(std::clamp(share / fullShare, 0.0, 1.0));
}

QColor segmentColour(double glow)
{
    glow = std::clamp(glow, 0.0, 1.0);
    // Each channel is blended linearly and rounded: red at glow 0.5 is 60 + 195 × 0.5 = 157.5,
    // rounded to 158.
    auto mix = [glow](int dark, int lit) { return static_cast<int>(std::lround(dark + (lit - dark) * glow)); };
    return QColor(mix(kUnlit.red(), kLit.red()), mix(kUnlit.green(), kLit.green()), mix(kUnlit.blue(), kLit.blue()));
}

void drawDigit(QPainter &painter, const QRectF &area, const std::array<double, 8> &glow, bool names)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFace);
    painter.drawRoundedRect(area, area.width() * 0.06, area.width() * 0.06);

    // The segments' box, leaving room for the point on the right.
    const double margin = area.width() * 0.12;
    // The width loses one margin on the left and 1.6 on the right, the extra 0.6 leaving room for
    // the point.
    const double width = area.width() - 2.6 * margin;
    const double height = area.height() - 2 * margin;
    // The smaller of the two keeps bars from crowding a narrow or a short face.
    const double thick = std::min(width * 0.18, height * 0.1);
    const double gap = thick * 0.2;
    // These are the bars' centre lines, inset half a thickness so outer edges stay in the box; gap
    // shortens each bar so neighbours do not touch.
    const double left = area.left() + margin + thick / 2;
    const double right = left + width - thick;
    const double top = area.top() + margin + thick / 2;
    const double bottom = area.top() + margin + height - thick / 2;
    const double middle = (top + bottom) / 2;

    const std::array<QPolygonF, 7> segments{
        bar({left + gap, top}, {right - gap, top}, thick),       // a
        bar({right, top + gap}, {right, middle - gap}, thick),   // b
        bar({right, middle + gap}, {right, bottom - gap}, thick), // c
        bar({left + gap, bottom}, {right - gap, bottom}, thick), // d
        bar({left, middle + gap}, {left, bottom - gap}, thick),  // e
        bar({left, top + gap}, {left, middle - gap}, thick),     // f
        bar({left + gap, middle}, {right - gap, middle}, thick), // g
    };
    // Glow indices 0 to 6 follow the a to g order of the array above; index 7 is the point.
    for (std::size_t segment = 0; segment < segments.size(); ++segment) {
        painter.setBrush(segmentColour(glow[segment]));
        painter.drawPolygon(segments[segment]);
    }
    const QPointF point(right + thick * 1.6, bottom);
    painter.setBrush(segmentColour(glow[7]));
    painter.drawEllipse(point, thick * 0.6, thick * 0.6);

    if (names) {
        QFont small = painter.font();
        // Labels scale with the bars but never go below 9 px.
        small.setPixelSize(std::max(9, static_cast<int>(thick * 1.1)));
        painter.setFont(small);
        painter.setPen(kLetters);
        const double inset = thick * 1.4;
        // Each letter is centred in a square two thicknesses wide; the inset moves it off its bar
        // toward the middle of the face.
        auto letter = [&](QPointF at, const char *name) {
            painter.drawText(QRectF(at.x() - thick, at.y() - thick, 2 * thick, 2 * thick), Qt::AlignCenter,
                             QString::fromLatin1(name));
        };
        const double upper = (top + middle) / 2, lower = (middle + bottom) / 2, centre = (left + right) / 2;
        letter({centre, top + inset}, "a");
        letter({right - inset, upper}, "b");
        letter({right - inset, lower}, "c");
        letter({centre, bottom - inset}, "d");
        letter({left + inset, lower}, "e");
        letter({left + inset, upper}, "f");
        letter({centre, middle - inset * 0.8}, "g");
        letter({point.x(), point.y() - inset}, "dp");
    }
    painter.restore();
}
