// Where top-level windows first appear. The window manager's frame goes
// around the window's own (client) area, so a window is placed by its frame:
// the frame is asked for before the window is shown, and the window is mapped
// in its place at once, never moved after.
#pragma once

#include <QRect>

class QWidget;

// The available area of the screen the window is on.
QRect screenArea(const QWidget *window);

// A window on show with its frame, in the program's own pixels.
QRect outerGeometry(QWidget *window);

// Moves the window, not shown yet and at its final size, so that with its
// frame it is centred on `area` (to within half a pixel).
void placeCentredOn(QWidget *window, const QRect &area);

// Shrinks the window, not shown yet, to fit with its frame in its screen's
// available area (not below its minimum size), and centres it there.
void fitAndCentreOnScreen(QWidget *window);

// Where a window of `outer` size (frame included) sits beside `keepClear`
// on `area`: against its left side where it fits there whole, otherwise at
// the area's left edge; centred on it from top to bottom, and always inside
// the area where the window fits in it.
QRect besideOnTheLeft(const QSize &outer, const QRect &keepClear, const QRect &area);

// Moves the window, not shown yet and at its final size, beside the
// rectangle that a window with own area `centredClient` and the same frame
// takes when centred on the window's screen.
void placeBesideCentred(QWidget *window, const QSize &centredClient);
