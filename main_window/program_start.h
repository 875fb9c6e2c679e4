// Starting the program: the main window, or a clear report of why not.
#pragma once

class PortLibrary;
class frmPortMain;

// Creates the main window (which loads the port-access library). When the
// library or one of its functions is missing, reports it in a message box
// (Spanish) and on stderr (English) and returns null: no window is shown.
frmPortMain *startMainWindow(PortLibrary &port);
