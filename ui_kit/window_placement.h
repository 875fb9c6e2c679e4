// Where top-level windows first appear. The window manager's frame goes
// around the window's own (client) area, so a window is placed by its frame:
// the frame is asked for before the window is shown, and the window is mapped
// in its place at once, never moved after.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

// The available area of the screen the window is on.
QRect screenArea(const QWidget *window);

// A window on show with its frame, in the program's own pixels.
QRect outerGeometry(QWidget *window);

// Moves the window, not shown yet and at its final size, so that with its
// frame it is centred on `area` (to within half a pixel).
void placeCentredOn(QWidget *window, const QRect &area);

// Shrinks the window, not shown yet, to fit with its frame in its screen's
// available area, and centres it there; where even its minimum size does not
// fit, its contents scroll.
void fitAndCentreOnScreen(QWidget *window);

// Where a window of `outer` size (frame included) sits beside `keepClear`
// on `area`: against its left side where it fits there whole, otherwise at
// the area's left edge; centred on it from top to bottom, and always inside
// the area where the window fits in it.
QRect besideOnTheLeft(const QSize &outer, const QRect &keepClear, const QRect &area);

// The window manager's frame to come around the window, not shown yet, in
// the program's own pixels.
QMargins frameInOwnPixels(QWidget *window);

// The rectangle, frame included, that a window with own area `client` takes
// when centred on `area`.
QRect centredOuter(const QSize &client, const QMargins &frame, const QRect &area);

// A window's place beside another's: which of its forms it takes, and its
// rectangle, frame included, which is smaller than the form where that
// does not fit (its contents then scroll).
struct PlaceBeside {
    qsizetype form = 0;
    QRect outer;
};

// The first of `forms` (outer sizes, the fullest first) that fits whole on
// `area` beside `keepClear`, on its left, right, above or below it in that
// order of preference, against it and centred on it as far as the area allows.
std::optional<PlaceBeside> wholeBeside(const QList<QSize> &forms, const QRect &keepClear, const QRect &area);

// Where none fits whole: the form and side that show the most of a form
// with scroll bars `scrollBar` pixels thick, a view that scrolls from side
// to side counting for two thirds of its size; none where no side holds
// `least`.
std::optional<PlaceBeside> mostBeside(const QList<QSize> &forms, const QRect &keepClear, const QRect &area,
                                      int scrollBar, const QSize &least);

// Puts the window's contents (its layout) in a scroll area filling the
// window, so that a window smaller than its contents shows all of them in
// turn; the focus keeps what it has in view.
void scrollContents(QWidget *window);
