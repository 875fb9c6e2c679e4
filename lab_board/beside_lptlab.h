// Where the lab board opens so that it hides nothing of lptlab's window,
// which lptlab always centres on the screen, whichever of the two starts first.
#pragma once

#include "window_placement.h"

// forms: the board's own sizes, the fullest first. Beside lptlab's centred
// window in the first form that fits there whole. Where none does, clear of
// what a student uses on lptlab all the time (Leer, Escribir, the value
// boxes and the prompt for the byte to write, of own size `prompt`, which
// comes up over lptlab's middle) and of its title bar: whole where a form
// fits so, otherwise in the form and place that show the most, scrolling.
// On a screen too small even for that (large text on 800x600), clear of
// Leer, Escribir and the value boxes only.
PlaceBeside besideLptlab(const QList<QSize> &forms, const QMargins &frame, const QRect &area, const QSize &prompt,
                         int scrollBar);
