// Keeping a window out of the desktop's task bar and pager.
#pragma once

class QWidget;

// On X11, marks the (not yet shown) window with _NET_WM_STATE_SKIP_TASKBAR
// and _SKIP_PAGER; Qt has no flag for it. Does nothing on other platforms.
void keepOutOfTaskBar(QWidget *window);
