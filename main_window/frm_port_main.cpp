#include "frm_port_main.h"

#include "data_byte_entry.h"
#include "frm_options.h"
#include "port_library.h"
#include "program_icon.h"
#include "register_addresses.h"

#include "announcement.h"
#include "classic_fonts.h"
#include "controls.h"
#include "data_byte_prompt.h"
#include "drawn_shapes.h"
#include "main_window_size.h"
#include "twips.h"
#include "value_box.h"
#include "window_placement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

frmPortMain *theInstance = nullptr;

const QColor kHeaderGrey(0xC0, 0xC0, 0xC0);
const QColor kNavy(0x00, 0x00, 0x80);

QLabel *makeUnderlinedCaption(QWidget *parent, const QString &name, const QString &text, const QPoint &topLeft)
{
    QLabel *label = makeLabel(parent, name, text, QRect(topLeft, QSize(0, 0)));
    QFont font = sansSerifFont();
    font.setUnderline(true);
    label->setFont(font);
    label->adjustSize();
    return label;
}

// Address boxes: the system's window (text entry) colours.
ValueBox *makeAddressBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new ValueBox(parent, name, geometry);
    box->setValue(QStringLiteral("000"));
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    box->setForegroundRole(QPalette::Text);
    return box;
}

// Value boxes: transparent, in the window's text colour.
ValueBox *makeValueBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = new ValueBox(parent, name, geometry);
    box->setValue(QStringLiteral("00"));
    box->setForegroundRole(QPalette::Text);
    return box;
}

// "Dato LPT 55, Dato de control CC, Dato de estado 7F"
QString spoken(std::initializer_list<const ValueBox *> boxes)
{
    QStringList parts;
    for (const ValueBox *box : boxes)
        parts << box->accessibleName() + QLatin1Char(' ') + box->text();
    return parts.join(QStringLiteral(", "));
}

// The prompt's entry is filled with `text`, selected, only once the prompt is
// the active window: the toolkit selects the entry while the window is still
// coming up, and a screen reader would say "0 selected" before the prompt's
// title. Should the window manager never activate it, the entry is filled
// shortly after it shows all the same.
void fillOnceActive(QInputDialog &prompt, const QString &text)
{
    auto *entry = prompt.findChild<QLineEdit *>();
    if (!entry)
        return;
    auto fill = [entry, text] {
        if (!entry->text().isEmpty() || entry->isModified())
            return;
        entry->setText(text);
        entry->selectAll(); // typing replaces it
    };
    struct ActivationWatch : QObject {
        std::function<void()> fill;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::WindowActivate)
                QTimer::singleShot(0, this, fill); // after the focus is reported
            else if (event->type() == QEvent::Show)
                QTimer::singleShot(500, this, fill);
            return QObject::eventFilter(watched, event);
        }
    };
    auto *watch = new ActivationWatch;
    watch->setParent(&prompt);
    watch->fill = fill;
    prompt.installEventFilter(watch);
}

} // namespace

frmPortMain::frmPortMain(PortLibrary &port)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      port_(port)
{
    setObjectName(QStringLiteral("frmPortMain"));
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads the window
    setWindowTitle(QStringLiteral("Departamento Orvandel"));
    setWindowIcon(programIcon());
    // The designed size is the window's own area; the frame goes around it.
    setFixedSize(mainWindowSize());

    buildHeader();
    buildAddressGroup();
    buildValueGroup();
    buildButtons();
    // The boxes come first in the Tab order (reading order), but the window
    // opens with the focus on Leer.
    findChild<QPushButton *>(QStringLiteral("cmdReadData"))->setFocus();

    // Load: the library is loaded by this first call, and may throw.
    detect();
    derive();
    showAddresses();
    theInstance = this;
    placeCentredOn(this, screenArea(this));
}

frmPortMain::~frmPortMain()
{
    if (theInstance == this)
        theInstance = nullptr;
}

frmPortMain *frmPortMain::instance() { return theInstance; }

frmOptions *frmPortMain::optionsDialog() const { return options_; }

void frmPortMain::buildHeader()
{
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("Frame2"));
    header->setGeometry(twipsRect(-30, -15, 6030, 1005));
    header->setFrameShape(QFrame::NoFrame);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, kHeaderGrey);
    header->setPalette(headerPalette);

    new DrawnLine(header, QStringLiteral("Line1(1)"), twipsPoint(30, 15), twipsPoint(6015, 15));
    new DrawnLine(header, QStringLiteral("Line1(0)"), twipsPoint(30, 990), twipsPoint(6015, 990));

    QLabel *title = makeAutoSizeLabel(header, QStringLiteral("Label4"), QStringLiteral("Tamsarel"), twipsPoint(1440, 120),
                                      serifFont(15.75, true));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, kNavy);
    title->setPalette(titlePalette);

    makeAutoSizeLabel(header, QStringLiteral("Label5"), QStringLiteral("Práctica3-Velkaro puerto paralelo."),
                      twipsPoint(1560, 465), serifFont(9.75));
}

void frmPortMain::buildAddressGroup()
{
    QGroupBox *group = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Informacion Puerto LPT :"),
                                 twipsRect(45, 1005, 2850, 2535));
    makeUnderlinedCaption(group, QStringLiteral("Label2"), QStringLiteral("Direccion Base"), twipsPoint(195, 240));
    makeAutoSizeLabel(group, QStringLiteral("Label1(0)"), QStringLiteral("LPT 1:"), twipsPoint(240, 495));
    lblLPTAddress_ = makeAddressBox(group, QStringLiteral("lblLPTAddress"), twipsRect(840, 495, 360, 255));
    lblLPTAddress_->setAccessibleName(QStringLiteral("Dirección base LPT1"));
    makeUnderlinedCaption(group, QStringLiteral("Label3"), QStringLiteral("Direccion hexadecimal de registros"),
                          twipsPoint(240, 960));
    makeAutoSizeLabel(group, QStringLiteral("Label1(1)"), QStringLiteral("Control:"), twipsPoint(240, 1320));
    lblCntrlAddress_ = makeAddressBox(group, QStringLiteral("lblCntrlAddress"), twipsRect(960, 1320, 375, 255));
    lblCntrlAddress_->setAccessibleName(QStringLiteral("Dirección del registro de control"));
    makeAutoSizeLabel(group, QStringLiteral("Label1(2)"), QStringLiteral("Estado:"), twipsPoint(240, 1800));
    lblSatusAddress_ = makeAddressBox(group, QStringLiteral("lblSatusAddress"), twipsRect(960, 1800, 360, 255));
    lblSatusAddress_->setAccessibleName(QStringLiteral("Dirección del registro de estado"));
}

void frmPortMain::buildValueGroup()
{
    QGroupBox *group = makeFrame(this, QStringLiteral("Frame3"), QStringLiteral("Datos que hay en los puertos :"),
                                 twipsRect(3120, 1080, 2835, 2415));
    makeUnderlinedCaption(group, QStringLiteral("Label7"), QStringLiteral("LPT "), twipsPoint(240, 360));
    lptdatabyte_ = makeValueBox(group, QStringLiteral("lptdatabyte"), twipsRect(1320, 360, 780, 210));
    lptdatabyte_->setAccessibleName(QStringLiteral("Dato LPT"));
    makeUnderlinedCaption(group, QStringLiteral("Label8"), QStringLiteral("CONTROL"), twipsPoint(240, 960));
    lblControlData_ = makeValueBox(group, QStringLiteral("lblControlData"), twipsRect(1320, 960, 810, 225));
    lblControlData_->setAccessibleName(QStringLiteral("Dato de control"));
    makeUnderlinedCaption(group, QStringLiteral("Label9"), QStringLiteral("ESTADO"), twipsPoint(240, 1680));
    lblStatusData_ = makeValueBox(group, QStringLiteral("lblStatusData"), twipsRect(1320, 1680, 735, 225));
    lblStatusData_->setAccessibleName(QStringLiteral("Dato de estado"));
}

void frmPortMain::buildButtons()
{
    connect(makeButton(this, QStringLiteral("cmdReadData"), QStringLiteral("&Leer"), twipsRect(120, 3840, 1335, 360)),
            &QPushButton::clicked, this, &frmPortMain::readRegisters);
    connect(makeButton(this, QStringLiteral("CmdWriteData"), QStringLiteral("&Escribir"),
                       twipsRect(1560, 3840, 1335, 360)),
            &QPushButton::clicked, this, &frmPortMain::writeDataByte);
    connect(makeButton(this, QStringLiteral("option"), QStringLiteral("Opciones"), twipsRect(3120, 3840, 1095, 375)),
            &QPushButton::clicked, this, &frmPortMain::openOptions);
    connect(makeButton(this, QStringLiteral("cmdExit"), QStringLiteral("&Salir"), twipsRect(4440, 3840, 1335, 345)),
            &QPushButton::clicked, this, &QWidget::close);
}

void frmPortMain::detect()
{
    lptPortAddress_ = port_.getLpt1Addr(kBiosDataSegment, kLpt1BaseOffset);
}

void frmPortMain::derive()
{
    controlAddress_ = registerAddress(lptPortAddress_, kControlRegisterOffset);
    statusAddress_ = registerAddress(lptPortAddress_, kStatusRegisterOffset);
}

void frmPortMain::showAddresses()
{
    lblLPTAddress_->setValue(HexText(lptPortAddress_));
    lblCntrlAddress_->setValue(HexText(controlAddress_));
    lblSatusAddress_->setValue(HexText(statusAddress_));
}

void frmPortMain::readRegisters()
{
    lptdatabyte_->setValue(HexText(port_.readData(lptPortAddress_)));
    lblControlData_->setValue(HexText(port_.readData(controlAddress_)));
    lblStatusData_->setValue(HexText(port_.readData(statusAddress_)));
    // Said wherever the focus is; after a write, once this window is back in front.
    announce(this, spoken({lptdatabyte_, lblControlData_, lblStatusData_}));
}

void frmPortMain::writeDataByte()
{
    QInputDialog prompt(this);
    setUpDataBytePrompt(prompt);
    fillOnceActive(prompt, QStringLiteral("0"));
    if (prompt.exec() != QDialog::Accepted)
        return;

    // Enter pressed before the 0 was put in takes the 0 all the same: the
    // student never touched the entry.
    const auto *field = prompt.findChild<QLineEdit *>();
    const bool untouched = field && !field->isModified() && field->text().isEmpty();
    const QString text = untouched ? QStringLiteral("0") : prompt.textValue();
    const DataByteEntry entry = convertDataByteEntry(text, QLocale());
    switch (entry.kind) {
    case DataByteEntry::Empty:
        return;
    case DataByteEntry::NotNumber: {
        std::fprintf(stderr, "lptlab: write prompt: \"%s\" is not a number from -32768 to 32767; nothing written\n",
                     qPrintable(text));
        QMessageBox message(QMessageBox::Warning, QStringLiteral("Escritura byte de datos"),
                            QStringLiteral("«%1» no es un número válido. No se ha escrito nada en el puerto.")
                                .arg(text),
                            QMessageBox::Ok, this);
        message.setObjectName(QStringLiteral("invalidEntryMessage"));
        message.exec();
        return;
    }
    case DataByteEntry::Number:
        break;
    }
    // The prompt's message is the only warning about values outside a byte.
    if (entry.value < 0 || entry.value > 255)
        return;
    port_.writeData(lptPortAddress_, entry.value);
    readRegisters();
}

void frmPortMain::openOptions()
{
    if (options_) {
        // Some window managers offer to minimise any window: bring it back too.
        // On Wayland a program cannot bring back a window the compositor has
        // minimised (nor learn that it has): the dialog is shown anew instead.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            options_->hide();
        if (options_->isMinimized() || options_->isHidden())
            options_->showNormal();
        options_->raise();
        options_->activateWindow();
        return;
    }
    options_ = new frmOptions(); // no owner: both windows stay usable
    options_->show();
}

bool frmPortMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        const QString before = spoken({lblLPTAddress_, lblCntrlAddress_, lblSatusAddress_});
        derive();
        showAddresses();
        // New addresses (chosen in the options dialog) are said on return.
        const QString after = spoken({lblLPTAddress_, lblCntrlAddress_, lblSatusAddress_});
        if (after != before)
            announce(this, after);
    }
    return QWidget::event(event);
}

void frmPortMain::closeEvent(QCloseEvent *event)
{
    // The dialog works on this window's addresses: it cannot outlive it.
    if (options_)
        options_->close();
    QWidget::closeEvent(event);
}
