// Qt's own dialogs and standard buttons (the file dialog's "Ver en",
// "Guardar", "Cancelar", a message box's "Aceptar") in Spanish, like the rest
// of the program, whatever the user's locale.
#pragma once

// Call once, after the application object exists. Loads only Qt's base
// catalogue (a single small file read), so the start stays quick; without it
// installed, the dialogs stay in English.
void speakSpanishInQtDialogs();
