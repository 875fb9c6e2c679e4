/*
 * Loads Qt's Spanish base catalogue from Qt's translations folder and installs it on the
 * application, or deletes it if loading fails.
 */
#include "qt_spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void speakSpanishInQtDialogs()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
