// The floor of any Qt Widgets program: one empty window of the main
// window's size, and nothing else. It draws no text, so it never starts
// fontconfig; lptlab is held against it only to notice regressions.
#include "twips.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(twipsSize(5970, 4410));
    window.show();
    return app.exec();
}
