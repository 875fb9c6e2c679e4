// Activating a window as it first shows.
#pragma once

class QWidget;

// Makes the window the active one as soon as it has drawn and shown its
// first frame. Asked for before, the activation (and the focus it moves,
// repainted) was handled ahead of that frame and held it back by about a
// millisecond.
void activateAfterFirstFrame(QWidget *window);
