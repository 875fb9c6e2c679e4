/*
 * Sets up the data-byte prompt, and measures it by building a dialog set up the same way, so the
 * size reported matches the one shown.
 */
#include "data_byte_prompt.h"

#include <QInputDialog>

void setUpDataBytePrompt(QInputDialog &prompt)
{
    prompt.setObjectName(QStringLiteral("writeDataPrompt"));
    prompt.setInputMode(QInputDialog::TextInput);
    prompt.setWindowTitle(QStringLiteral("Escritura byte de datos"));
    prompt.setLabelText(
        QStringLiteral("Teclea un valor entre 0 y 255 - si no está en el rango se genera una excepcion-."));
    prompt.setOkButtonText(QStringLiteral("OK"));
    prompt.setCancelButtonText(QStringLiteral("Cancel"));
}

QSize dataBytePromptSize()
{
    // A temporary dialog that is never shown; only its size hint is read.
    QInputDialog prompt;
    setUpDataBytePrompt(prompt);
    return prompt.sizeHint();
}
