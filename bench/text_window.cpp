// The fair floor for lptlab's start-up: a window of the main window's size
// showing the same texts in the same three fonts (sans serif, serif, serif
// bold) in the same kinds of widget (labels, two frames, four buttons), with
// the program's look (its style, palette and default font) and none of its
// logic: no port library, value boxes, accessible names, drawn lines, header
// band or icon. Whatever lptlab needs beyond this is the cost of the program
// itself.
#include "classic_fonts.h"
#include "classic_look.h"
#include "twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

enum class Face { Sans, SansUnderlined, Serif, SerifBold };
enum class Kind { Label, Frame, Button };

struct Text {
    const char *text; // UTF-8
    Face face;
    int left; // twips, within the window
    int top;
    Kind kind = Kind::Label;
    int width = 0; // frames and buttons
    int height = 0;
};

// The main window's texts where it shows them.
constexpr Text kTexts[] = {
    {"Tamsarel", Face::SerifBold, 1410, 105},
    {"Práctica3-Velkaro puerto paralelo.", Face::Serif, 1530, 450},
    {"Informacion Puerto LPT :", Face::Sans, 45, 1005, Kind::Frame, 2850, 2535},
    {"Direccion Base", Face::SansUnderlined, 240, 1245},
    {"LPT 1:", Face::Sans, 285, 1500},
    {"000", Face::Sans, 885, 1500},
    {"Direccion hexadecimal de registros", Face::SansUnderlined, 285, 1965},
    {"Control:", Face::Sans, 285, 2325},
    {"000", Face::Sans, 1005, 2325},
    {"Estado:", Face::Sans, 285, 2805},
    {"000", Face::Sans, 1005, 2805},
    {"Datos que hay en los puertos :", Face::Sans, 3120, 1080, Kind::Frame, 2835, 2415},
    {"LPT ", Face::SansUnderlined, 3360, 1440},
    {"00", Face::Sans, 4440, 1440},
    {"CONTROL", Face::SansUnderlined, 3360, 2040},
    {"00", Face::Sans, 4440, 2040},
    {"ESTADO", Face::SansUnderlined, 3360, 2760},
    {"00", Face::Sans, 4440, 2760},
    {"&Leer", Face::Sans, 120, 3840, Kind::Button, 1335, 360},
    {"&Escribir", Face::Sans, 1560, 3840, Kind::Button, 1335, 360},
    {"Opciones", Face::Sans, 3120, 3840, Kind::Button, 1095, 375},
    {"&Salir", Face::Sans, 4440, 3840, Kind::Button, 1335, 345},
};

QFont fontOf(Face face)
{
    switch (face) {
    case Face::Serif:
        return serifFont(9.75);
    case Face::SerifBold:
        return serifFont(15.75, true);
    case Face::SansUnderlined: {
        QFont font = sansSerifFont();
        font.setUnderline(true);
        return font;
    }
    case Face::Sans:
        break;
    }
    return sansSerifFont();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyClassicLook();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Departamento Orvandel"));
    window.setFont(sansSerifFont());
    window.setFixedSize(twipsSize(5970, 4410));
    // Created in the order given, so the frames lie under the labels in them.
    for (const Text &text : kTexts) {
        const QString words = QString::fromUtf8(text.text);
        QWidget *widget = nullptr;
        switch (text.kind) {
        case Kind::Frame:
            widget = new QGroupBox(words, &window);
            break;
        case Kind::Button:
            widget = new QPushButton(words, &window);
            break;
        case Kind::Label:
            widget = new QLabel(words, &window);
            break;
        }
        widget->setFont(fontOf(text.face));
        if (text.width > 0)
            widget->setGeometry(twipsRect(text.left, text.top, text.width, text.height));
        else {
            widget->move(twipsPoint(text.left, text.top));
            widget->adjustSize();
        }
    }
    window.show();
    return app.exec();
}
