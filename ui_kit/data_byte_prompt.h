// The prompt in which lptlab asks for the byte to write, also measured by
// the lab board, which keeps clear of where it comes up.
#pragma once

#include <QSize>

class QInputDialog;

// Gives the prompt its title, message and buttons.
void setUpDataBytePrompt(QInputDialog &prompt);

// The prompt's own size, as it comes up in this program's look.
QSize dataBytePromptSize();
