// The floor of any Qt Widgets program: one empty window of the main
// window's size, and nothing else. With --text it also shows one line of
// text, the floor of any program that shows words (font database and one
// font loaded).
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(twipsSize(5970, 4410));
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("Departamento Orvandel"), &window);
    window.show();
    return app.exec();
}
