// The frame a window manager will put around a window that is not shown yet.
#pragma once

#include <QMargins>

class QWidget;

// On X11, asks the window manager for its estimate (_NET_REQUEST_FRAME_EXTENTS)
// and waits briefly for the answer. No frame without a window manager that
// offers the estimate, and on other platforms. Creates the native window.
QMargins frameToCome(QWidget *window);
