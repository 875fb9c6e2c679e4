// Where top-level windows first appear. The window manager's frame goes
// around the window's own (client) area, so a window is placed by its frame:
// the frame is asked for before the window is shown, and the window is mapped
// in its place at once, never moved after.
#pragma once

#include <QRect>

class QWidget;

// The available area of the screen the window is on.
QRect screenArea(const QWidget *window);

// Moves the window, not shown yet and at its final size, so that with its
// frame it is centred on `area` (to within half a pixel).
void placeCentredOn(QWidget *window, const QRect &area);
