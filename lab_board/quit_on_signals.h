// Ends the application cleanly (its event loop returns, destructors run) on
// SIGTERM, SIGINT and SIGHUP: a logout, a kill or Ctrl+C then leave no
// board that looks alive to the programs using it.
#pragma once

class QCoreApplication;

// Call once, after the application is made.
void quitOnSignals(QCoreApplication &app);
