// One seven-segment digit drawn as a lab's display looks: a dark face, each
// segment (0 a ... 6 g, 7 the point) lit by how bright it looks. Shared by
// the one-digit and the four-digit views.
#pragma once

#include <QColor>
#include <QRectF>

#include <array>

class QPainter;

// How bright a segment looks, 0 to 1, from its share of time lit: the eye
// sees brightness roughly as the square root of the light (Stevens' power
// law for a small lamp in the dark). fullShare: the share at which a segment
// is as bright as the display is made to be (1 for a digit lit all the time;
// a quarter for four digits taking turns, whose resistors a lab chooses for
// that).
double glowOfShare(double share, double fullShare);

// The colour of a segment that glows `glow`: from an unlit segment's dark
// red, still seen against the face, to a bright red-orange.
QColor segmentColour(double glow);

// Draws the face and the segments in area (its height about twice its
// width, the point at the bottom right); with names, each segment's letter
// beside it, in the face's own light text.
void drawDigit(QPainter &painter, const QRectF &area, const std::array<double, 8> &glow, bool names);
