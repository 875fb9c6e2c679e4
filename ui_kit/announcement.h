// Speaks a short message through the screen reader, for changes that happen
// away from the keyboard focus (values read after a command, addresses that
// changed while another window was in front, a list's new entry).
//
// The toolkit has no announcement event, and Orca reads name and description
// changes only of the focused object, which this toolkit reports in a form
// Orca cannot read. What Orca does read at once, wherever the focus is, is a
// notification that shows: so each window has an invisible notification
// (1 × 1 pixel, nothing drawn) named by the message, shown anew for each one.
// When `window` has no focused control yet (it is still being activated), the
// message waits until the focus arrives there, so that it follows what Orca
// says of the focus.
#pragma once

#include <QString>

class QWidget;

void announce(QWidget *window, const QString &message);
