// One look for every window of the program, prompts and message boxes
// included: the classic Windows style, whose frames carry their caption on
// the top border, and "MS Sans Serif" 8.25 pt as the default font.
#pragma once

// Call once, after the QApplication exists and before any window is made.
void applyClassicLook();
