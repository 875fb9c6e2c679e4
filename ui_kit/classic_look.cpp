#include "classic_look.h"

#include "classic_fonts.h"
#include "qt_spanish.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

void applyClassicLook()
{
    // Part of Qt Widgets itself, so always there.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
        // Its own greys, on which the raised and sunken edges show (the
        // desktop's lighter grey hides the white ones).
        QApplication::setPalette(style->standardPalette());
    }
    QApplication::setFont(sansSerifFont());
    speakSpanishInQtDialogs();
}

void keepOwnLookFromStart() { QGuiApplication::setDesktopSettingsAware(false); }
