// The frame a window manager will put around a window that is not shown yet.
#pragma once

#include <QMargins>

class QWidget;

// In the screen's pixels. On X11, asks the window manager for its estimate
// (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for the answer; from a
// window manager that offers no estimate but tells the frames it puts on
// (_NET_FRAME_EXTENTS), the first window's frame, framed while minimised. No
// frame without a window manager that tells frames, and on other platforms.
// Creates the native window.
QMargins frameToCome(QWidget *window);

// The frame around a window on show, as the window manager says now (Qt
// learns it a little later), in the screen's pixels on X11.
QMargins frameNow(QWidget *window);
