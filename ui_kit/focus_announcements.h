// Where the toolkit tells a screen reader of a focus change in an order
// that Orca takes in silence:
// - a list whose current entry was chosen before it had the focus says only
//   "a list with N items" as it gets the focus (an entry is announced only
//   when the current one changes while focused);
// - a text box reached by its label's Alt key (or Tab) moves its caret
//   before it announces the focus, and Orca, already on the box from the
//   caret's move, then says nothing.
#pragma once

class QAbstractItemView;
class QLineEdit;

// Tells the current entry each time the list is focused.
void announceCurrentItemOnFocus(QAbstractItemView *view);
// The box's text is selected after its focus is told, not before.
void announceFocusBeforeCaret(QLineEdit *box);
