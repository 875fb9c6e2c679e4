// One look for every window of the program, prompts and message boxes
// included: the classic Windows style, whose frames carry their caption on
// the top border, and "MS Sans Serif" 8.25 pt as the default font; Qt's own
// dialogs and standard buttons in Spanish, as the program's own.
#pragma once

// Call once, after the QApplication exists and before any window is made.
void applyClassicLook();

// Before the application object is made: the program draws its own look, so
// it loads no desktop's platform theme (GTK's under GNOME: a second, empty
// application on the accessibility bus, a slower start, and its desktop's
// order of dialog buttons). The screen's scale and the accessibility bus
// still come from the user's session.
void keepOwnLookFromStart();
