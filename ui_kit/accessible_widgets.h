// What a screen reader is told about the ui_kit controls whose toolkit
// defaults say the wrong thing or nothing:
// - a ValueBox is a read-only text field that reads its value;
// - a TabStrip is a list of tabs named by its accessible name, each tab
//   selected when its page is shown, and focused when the strip has the focus;
// - a PickList is a combo box whose text is its current entry (Orca reads a
//   combo box's value from there);
// - a ReadOnlyCheckBox is an unavailable check box that can still be reached;
// - drawn lines and rectangles are hidden from it altogether;
// - a window that is a plain widget is a frame, named by its title;
// - the application is described by nothing (not its executable's path).
#pragma once

// Idempotent; the controls above call it before they can be asked about,
// and a program whose windows use none of them calls it before its
// QApplication.
void installAccessibleWidgets();
