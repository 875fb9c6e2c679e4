/*
 * Builds the lab board window and keeps it in step with the simulated port through link_: each
 * BoardLink::changed calls refresh, which redraws the connector, picks the page of what is plugged
 * in, lights the LEDs and sets the switches from one ConnectorState. The constructor builds the
 * groups in the order Tab should visit them, then arrange measures a full and a compact layout and
 * places the window beside lptlab. The switches and the plug list write back into link_, and a 33
 * ms timer redraws the plugged part and its notices, which are spoken no more often than
 * PartView::kSpeakEveryMs allows. The logic analyser and the exercises window are each made on
 * first request and then reused.
 */
#include "frm_lab_board.h"

#include "announcement.h"
#include "backend_choice.h"
#include "beside_lptlab.h"
#include "classic_fonts.h"
#include "connector_view.h"
#include "data_byte_prompt.h"
#include "frm_exercises.h"
#include "frm_logic_trace.h"
#include "led_view.h"
#include "part_view.h"
#include "part_view_catalog.h"
#include "pick_list.h"
#include "window_placement.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace valmire;

namespace {

QString levelText(bool high) { return high ? QStringLiteral("alto") : QStringLiteral("bajo"); }

QString signal(const PinInfo &pin) { return QLatin1String(pin.signal); }

// A line of explanation inside a group, wrapped to the group's width.
QLabel *note(const QString &text, QWidget *group)
{
    auto *label = new QLabel(text, group);
    label->setWordWrap(true);
    return label;
}

// The LEDs of the data byte, D7 on the left, as the byte is written.
int dataBitOfColumn(int column) { return 7 - column; }

} // namespace

frmLabBoard::frmLabBoard(uint16_t base, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLabBoard"));
    setWindowTitle(QStringLiteral("Placa de prácticas del puerto paralelo"));
    // Its size is fixed by its contents: nothing to maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // lptlab's own font: the board then takes the same room on every desktop
    // and keeps clear of lptlab's window beside it; every cell is sized by it.
    setFont(sansSerifFont());

    // Made before the board's parts, so that Tab reaches the tabs first
    // when the board comes in its compact form.
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabsBoard"));
    // Hidden until arrange decides between the two forms; arrange deletes it when the full form is
    // chosen.
    tabs->hide();

    // Everything a student acts on or watches (plug, LEDs, switches) in one
    // column; the base and the connector on its side.
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("boardSide"));
    auto *right = new QVBoxLayout(side);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(buildBase()); // made first so that Tab reaches it first
    auto *board = new QWidget(this);
    board->setObjectName(QStringLiteral("boardColumn"));
    auto *column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2); // the column must fit, frame included, beside lptlab on small screens
    column->addWidget(buildPlug());
    right->addWidget(buildConnector(), 1); // and the pins before the LEDs
    column->addWidget(buildPlugged());
    // Last in the Tab order, after everything on the board itself; side by
    // side, so that the board keeps its size.
    auto *logicTrace = new QPushButton(QStringLiteral("Analizador ló&gico…"), this);
    logicTrace->setObjectName(QStringLiteral("cmdLogicTrace"));
    connect(logicTrace, &QPushButton::clicked, this, &frmLabBoard::openLogicTrace);
    auto *exercises = new QPushButton(QStringLiteral("&Ejercicios…"), this);
    exercises->setObjectName(QStringLiteral("cmdExercises"));
    exercises->setAccessibleName(QStringLiteral("Ejercicios: comprobar un programa"));
    connect(exercises, &QPushButton::clicked, this, &frmLabBoard::openExercises);
    auto *windows = new QHBoxLayout;
    windows->addWidget(logicTrace);
    windows->addWidget(exercises);
    windows->addStretch(1);
    column->addLayout(windows);
    column->addStretch(1);
    connect(&link_, &BoardLink::changed, this, &frmLabBoard::refresh);
    // The text is set first so that chooseBase parses and attaches to the given base; attaching
    // can start a refresh through link_, so every widget refresh touches must already exist here.
    baseBox_->setCurrentText(baseText(base));
    chooseBase();
    // Last, so that sizeHint measures the finished contents.
    arrange(board, side, tabs);
}

// The full board (the column and the connector side by side) where it fits
// beside lptlab, or else the compact one: the column, with the base and the
// connector on a tab of their own.
void frmLabBoard::arrange(QWidget *board, QWidget *side, QTabWidget *tabs)
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(board);
    layout->addWidget(side);
    // The full form's size, measured while board and side still sit side by side in the window's
    // own layout.
    const QSize full = sizeHint();
    // Once on the tabs, board and side belong to the tab widget, so the sizeHint taken below
    // measures the compact form with its narrow margins.
    tabs->addTab(board, QStringLiteral("&Placa"));
    tabs->addTab(side, QStringLiteral("&Conector y base"));
    layout->addWidget(tabs);
    tabs->show();
    // The default margins are kept so that the full form can get them back.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(2, 2, 2, 2); // narrow enough beside lptlab on a 1024 pixels wide screen
    const QSize compact = sizeHint();

    const QMargins frame = frameInOwnPixels(this);
    // besideLptlab chooses the form from both sizes, the window frame, the screen's area, the room
    // the data-byte prompt takes and a scroll bar's width; form 0 is the full one.
    const PlaceBeside place = besideLptlab({full, compact}, frame, screenArea(this), dataBytePromptSize(),
                                           style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Full form: board and side go back into the window's layout with the old margins, and both
    // are shown again, since the tab widget hid the page that was not current.
    if (place.form == 0) {
        layout->removeWidget(tabs);
        layout->setContentsMargins(margins);
        layout->addWidget(board);
        layout->addWidget(side);
        board->show();
        side->show();
        delete tabs;
    }
    // The window's own area is the outer rectangle given less the frame; when it is smaller than
    // the chosen form needs, in width or in height, the contents scroll instead of growing into
    // lptlab's place.
    const QSize own = place.outer.size().shrunkBy(frame);
    if (own.width() < (place.form == 0 ? full : compact).width()
        || own.height() < (place.form == 0 ? full : compact).height())
        scrollContents(this); // no room on this screen: the board scrolls, clear of lptlab
    // Its size is fixed: nothing to maximise.
    setFixedSize(own);
    move(place.outer.topLeft() + QPoint(frame.left(), frame.top()));
}

QGroupBox *frmLabBoard::buildBase()
{
    auto *group = new QGroupBox(QStringLiteral("Puerto simulado"), this);
    group->setObjectName(QStringLiteral("Frame1"));
    auto *rows = new QVBoxLayout(group);
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("&Dirección base:"), group);
    baseBox_ = new QComboBox(group);
    baseBox_->setObjectName(QStringLiteral("cmboBoardBase"));
    baseBox_->setEditable(true);
    // A typed address is only parsed by chooseBase, never added to the list of choices.
    baseBox_->setInsertPolicy(QComboBox::NoInsert);
    baseBox_->addItems({QStringLiteral("0x378"), QStringLiteral("0x278"), QStringLiteral("0x3BC")});
    baseBox_->setAccessibleName(QStringLiteral("Dirección base de la placa"));
    caption->setBuddy(baseBox_);
    // Picking an entry and pressing Return in the typed text both go through chooseBase.
    connect(baseBox_, &QComboBox::activated, this, &frmLabBoard::chooseBase);
    connect(baseBox_->lineEdit(), &QLineEdit::returnPressed, this, &frmLabBoard::chooseBase);
    attachState_ = new QLabel(group);
    attachState_->setObjectName(QStringLiteral("lblAttachState"));
    attachState_->setWordWrap(true);
    row->addWidget(caption);
    row->addWidget(baseBox_, 1);
    rows->addLayout(row);
    rows->addWidget(attachState_);
    return group;
}

QGroupBox *frmLabBoard::buildPlug()
{
    // A list rather than a button each: eight choices take one line, and the
    // board keeps its room beside lptlab.
    auto *group = new QGroupBox(QStringLiteral("Co&nectado al puerto"), this);
    group->setObjectName(QStringLiteral("Frame2"));
    auto *row = new QVBoxLayout(group);
    plugBox_ = new PickList(group);
    plugBox_->setObjectName(QStringLiteral("cmboPlug"));
    // Each entry's data holds the plug's number, so the list is searched by value (findData), not
    // by row.
    for (int plug = 0; plug <= kLastPlug; ++plug)
        plugBox_->addItem(plugName(static_cast<SimulatedPlug>(plug)), plug);
    row->addWidget(plugBox_);
    connect(plugBox_, &QComboBox::activated, this,
            [this](int index) { link_.setPlug(static_cast<SimulatedPlug>(plugBox_->itemData(index).toInt())); });
    // Orca reads a closed list's new entry (Up, Down) only when told.
    connect(plugBox_, &QComboBox::currentTextChanged, this, [this](const QString &entry) {
        // Only while the list itself has the focus and its popup is closed: a change made by
        // refresh is blocked before it gets here, and an open list is read without help.
        if (plugBox_->hasFocus() && !plugBox_->view()->isVisible())
            announce(this, entry);
    });
    return group;
}

QString frmLabBoard::plugName(SimulatedPlug plug)
{
    switch (plug) {
    case SimulatedPlug::None:
        return QStringLiteral("Nada");
    case SimulatedPlug::LedBoard:
        return QStringLiteral("Placa de LEDs e interruptores");
    case SimulatedPlug::Loopback:
        return QStringLiteral("Clavija de bucle (loopback)");
    case SimulatedPlug::SevenSegment:
        return QStringLiteral("Un dígito de siete segmentos");
    case SimulatedPlug::FourDigits:
        return QStringLiteral("Cuatro dígitos multiplexados");
    case SimulatedPlug::CharacterLcd:
        return QStringLiteral("Pantalla LCD de 16×2");
    case SimulatedPlug::StepperMotor:
        return QStringLiteral("Motor paso a paso");
    case SimulatedPlug::Printer:
        return QStringLiteral("Impresora");
    }
    // Reached only for a value outside the cases above; the name is then empty.
    return {};
}

void frmLabBoard::choosePlug(SimulatedPlug plug)
{
    // setCurrentIndex does not emit activated, so link_ is told of the plug separately.
    plugBox_->setCurrentIndex(plugBox_->findData(static_cast<int>(plug)));
    link_.setPlug(plug);
}

// What is plugged in, in the room the LED board takes: the LED board's
// LEDs and switches (also dark, for nothing and the loopback plug), or the
// part's own view, with the notices it gives under it.
QWidget *frmLabBoard::buildPlugged()
{
    plugged_ = new QStackedWidget(this);
    plugged_->setObjectName(QStringLiteral("stackPlugged"));
    // Page 0, the LED board; refresh also falls back to it for any plug that has no part view of
    // its own.
    auto *ledBoard = new QWidget(plugged_);
    ledBoard->setObjectName(QStringLiteral("pageLedBoard"));
    auto *column = new QVBoxLayout(ledBoard);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(buildDataLeds());
    column->addWidget(buildControlLeds());
    column->addWidget(buildStatusSwitches());
    column->addWidget(buildDataSwitches());
    plugged_->addWidget(ledBoard);
    for (int plug = 0; plug <= kLastPlug; ++plug) {
        // A null view means this plug has none; its PartPage stays empty and refresh shows page 0
        // for it.
        PartView *view = makePartView(static_cast<SimulatedPlug>(plug), link_, plugged_);
        if (!view)
            continue;
        auto *page = new QWidget(plugged_);
        page->setObjectName(QStringLiteral("page%1").arg(view->objectName()));
        auto *rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(view, 1);
        auto *notices = new QLabel(page);
        notices->setObjectName(QStringLiteral("lblNotices%1").arg(plug));
        notices->setWordWrap(true);
        notices->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        notices->setFocusPolicy(Qt::StrongFocus);
        notices->setAccessibleName(QStringLiteral("Avisos"));
        rows->addWidget(notices);
        plugged_->addWidget(page);
        // partViews_ is indexed by the plug's number, the same index refresh and refreshPart use.
        partViews_[static_cast<std::size_t>(plug)] = {view, notices, page};
    }
    partClock_.setInterval(33); // a part changes with time too: a digit's glow, a printer's BUSY
    connect(&partClock_, &QTimer::timeout, this, &frmLabBoard::refreshPart);
    noticeLater_.setSingleShot(true);
    // Fires once the wait set by spokenNotice ends and speaks the newest pending notice; the text
    // is empty when a later notice was already spoken at once, and nothing is said then.
    connect(&noticeLater_, &QTimer::timeout, this, [this] {
        if (pendingNotice_.isEmpty())
            return;
        noticeSpoken_.start();
        announce(this, pendingNotice_);
        pendingNotice_.clear();
    });
    return plugged_;
}

void frmLabBoard::refreshPart()
{
    const PartPage &page = partViews_[static_cast<std::size_t>(link_.state().plug)];
    // Nothing to draw for a plug without a view, or before the link holds a part.
    if (!page.view || !link_.part().has())
        return;
    QString noticeText;
    link_.part().read([&](const PeripheralRun &run) {
        // The capture clock's present turned into the part's own port time, so that what changes
        // with time (a digit's glow) is drawn as it is now.
        const int64_t now = run.portTime(captureClockNs());
        page.view->showPart(run.part(), now);
        const NoticeLog &log = run.part().notices();
        if (log.given() != 0) {
            const Notice newest = log.newest();
            // For example, three notices given, the newest repeated twice: "Avisos (3): " and its
            // text, then " (2 veces seguidas)".
            noticeText = QStringLiteral("Avisos (%1): %2").arg(log.given()).arg(QString::fromStdString(newest.text));
            if (newest.repeats > 1)
                noticeText += QStringLiteral(" (%1 veces seguidas)").arg(newest.repeats);
        }
    });
    if (noticeText.isEmpty())
        noticeText = QStringLiteral("Sin avisos.");
    // Only a changed text is set and spoken, so the 33 ms timer never repeats the same notice;
    // "Sin avisos." is shown but never spoken.
    if (page.notices->text() != noticeText) {
        page.notices->setText(noticeText);
        page.notices->setAccessibleDescription(noticeText);
        if (noticeText != QStringLiteral("Sin avisos."))
            spokenNotice(noticeText);
    }
}

// A notice is heard when it comes, at most one every two seconds (the newest).
void frmLabBoard::spokenNotice(const QString &text)
{
    pendingNotice_ = text;
    // Spoken at once when nothing was spoken yet or the wait has passed; otherwise the text waits
    // and one single-shot timer covers the rest. With a 2000 ms wait and the last notice 1500 ms
    // ago, the timer fires in 500 ms with whatever notice is newest by then.
    if (!noticeSpoken_.isValid() || noticeSpoken_.elapsed() >= PartView::kSpeakEveryMs) {
        noticeSpoken_.start();
        announce(this, pendingNotice_);
        pendingNotice_.clear();
    } else if (!noticeLater_.isActive()) {
        noticeLater_.start(static_cast<int>(PartView::kSpeakEveryMs - noticeSpoken_.elapsed()));
    }
}

QGroupBox *frmLabBoard::buildConnector()
{
    auto *group = new QGroupBox(QStringLiteral("Conector del PC, de frente"), this);
    group->setObjectName(QStringLiteral("Frame3"));
    auto *column = new QVBoxLayout(group);
    connector_ = new ConnectorView(group);
    links_ = new QLabel(QStringLiteral("Enlaces de la clavija de bucle: 1 con 13, 2 con 15, 16 con 10, 17 con 11, 14 con 12"), group);
    links_->setObjectName(QStringLiteral("lblLoopbackLinks"));
    links_->setWordWrap(true);
    // Kept to the connector's width, so the long text wraps instead of widening the group.
    links_->setMaximumWidth(connector_->width());
    QSizePolicy keepRoom = links_->sizePolicy();
    // Hidden for every plug but the loopback, the label keeps its room, so the window's fixed size
    // never depends on the plug.
    keepRoom.setRetainSizeWhenHidden(true);
    links_->setSizePolicy(keepRoom);
    column->addWidget(connector_, 0, Qt::AlignHCenter);
    column->addWidget(links_);
    column->addStretch(1);
    return group;
}

QGroupBox *frmLabBoard::buildDataLeds()
{
    dataLedGroup_ = new QGroupBox(QStringLiteral("LEDs de datos (pines 2 a 9)"), this);
    dataLedGroup_->setObjectName(QStringLiteral("Frame4"));
    auto *row = new QHBoxLayout(dataLedGroup_);
    for (int column = 0; column < 8; ++column) {
        // Column 0 is bit 7 on pin 9 and column 7 is bit 0 on pin 2; dataLeds_ is indexed by bit,
        // not by column.
        const int bit = dataBitOfColumn(column);
        const PinInfo &pin = pins::byNumber(2 + bit);
        auto *led = new LedView(QStringLiteral("ledData%1").arg(bit), signal(pin),
                                QStringLiteral("LED %1, pin %2").arg(signal(pin)).arg(pin.number), dataLedGroup_);
        dataLeds_[static_cast<std::size_t>(bit)] = led;
        row->addWidget(led);
    }
    return dataLedGroup_;
}

QGroupBox *frmLabBoard::buildControlLeds()
{
    controlLedGroup_ = new QGroupBox(QStringLiteral("LEDs de control"), this);
    controlLedGroup_->setObjectName(QStringLiteral("Frame5"));
    auto *grid = new QGridLayout(controlLedGroup_);
    // controlLeds_ follows the order of pins::kControlPins, which refresh walks the same way.
    std::size_t index = 0;
    for (int number : pins::kControlPins) {
        const PinInfo &pin = pins::byNumber(number);
        auto *led = new LedView(QStringLiteral("ledControl%1").arg(number), QStringLiteral("%1\n%2").arg(signal(pin)).arg(number),
                                QStringLiteral("LED %1, pin %2").arg(signal(pin)).arg(number), controlLedGroup_);
        grid->addWidget(led, 0, static_cast<int>(index));
        controlLeds_[index++] = led;
    }
    return controlLedGroup_;
}

QCheckBox *frmLabBoard::makeSwitch(const PinInfo &pin, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setAccessibleName(QStringLiteral("Interruptor %1, pin %2").arg(signal(pin)).arg(pin.number));
    return box;
}

QGroupBox *frmLabBoard::buildStatusSwitches()
{
    statusSwitchGroup_ = new QGroupBox(QStringLiteral("Interruptores de estado"), this);
    statusSwitchGroup_->setObjectName(QStringLiteral("Frame6"));
    auto *grid = new QGridLayout(statusSwitchGroup_);
    grid->addWidget(note(QStringLiteral("Marcado: pin a nivel alto."), statusSwitchGroup_), 0, 0, 1, 2);
    std::size_t index = 0;
    for (int number : pins::kStatusPins) {
        const PinInfo &pin = pins::byNumber(number);
        QCheckBox *box = makeSwitch(pin, statusSwitchGroup_);
        box->setObjectName(QStringLiteral("swStatus%1").arg(number));
        // Each toggle passes this pin's bit mask and the new level to link_.
        connect(box, &QCheckBox::toggled, this, [this, &pin](bool high) { link_.setStatusSwitches(pin.bit, high); });
        // Two switches per row under the note in row 0: index 0 at row 1, column 0; index 4 at row
        // 3, column 0.
        grid->addWidget(box, 1 + static_cast<int>(index) / 2, static_cast<int>(index) % 2);
        statusSwitches_[index++] = box;
    }
    return statusSwitchGroup_;
}

QGroupBox *frmLabBoard::buildDataSwitches()
{
    dataSwitchGroup_ = new QGroupBox(QStringLiteral("Interruptores de datos"), this);
    dataSwitchGroup_->setObjectName(QStringLiteral("Frame7"));
    auto *grid = new QGridLayout(dataSwitchGroup_);
    grid->addWidget(note(QStringLiteral("Entradas mientras el bit 5 de control vale 1."), dataSwitchGroup_), 0, 0, 1, 2);
    for (int column = 0; column < 8; ++column) {
        const int bit = dataBitOfColumn(column);
        const PinInfo &pin = pins::byNumber(2 + bit);
        QCheckBox *box = makeSwitch(pin, dataSwitchGroup_);
        box->setObjectName(QStringLiteral("swData%1").arg(bit));
        // Same as the status switches, but into the data switches of the link.
        connect(box, &QCheckBox::toggled, this, [this, &pin](bool high) { link_.setDataSwitches(pin.bit, high); });
        dataSwitches_[static_cast<std::size_t>(bit)] = box;
        // Column 0 (bit 7) lands at row 1, column 0 and column 7 (bit 0) at row 4, column 1.
        grid->addWidget(box, 1 + column / 2, column % 2);
    }
    return dataSwitchGroup_;
}

void frmLabBoard::chooseBase()
{
    const auto base = parseAddress(baseBox_->currentText().trimmed().toStdString());
    // Text that does not parse, or a base of 0, only gets a message; the link keeps whatever base
    // it had.
    if (!base || *base == 0) {
        attachState_->setText(QStringLiteral("«%1» no es una dirección: escriba por ejemplo 0x378.")
                                  .arg(baseBox_->currentText()));
        return;
    }
    // Choosing the base already attached does nothing, so pressing Return on the same text never
    // attaches again.
    if (link_.attached() && link_.base() == *base)
        return;
    QString whyNot;
    if (link_.attach(*base, &whyNot))
        attachState_->setText(QStringLiteral("Conectada al puerto simulado en %1.").arg(baseText(*base)));
    else
        attachState_->setText(QStringLiteral("Sin conectar: %1.").arg(whyNot));
    // The text is rewritten in baseText's form even when attaching failed, so surrounding spaces
    // typed around an address are gone.
    baseBox_->setCurrentText(baseText(*base));
}

void frmLabBoard::refresh()
{
    const ConnectorState state = link_.state();
    connector_->showState(state);
    links_->setVisible(state.plug == SimulatedPlug::Loopback);
    {
        // Blocked so that following the link's plug does not emit currentTextChanged, and the plug
        // list does not announce a change the student did not make.
        const QSignalBlocker quiet(plugBox_);
        plugBox_->setCurrentIndex(plugBox_->findData(static_cast<int>(state.plug)));
    }
    const PartPage &page = partViews_[static_cast<std::size_t>(state.plug)];
    plugged_->setCurrentWidget(page.view ? page.page : plugged_->widget(0));
    // The part timer runs only while a part view is shown; refreshPart is also called once here so
    // the new page is drawn at once.
    if (page.view && !partClock_.isActive())
        partClock_.start();
    else if (!page.view)
        partClock_.stop();
    refreshPart();

    // LEDs and switches are on the lab board: dark and out of reach unless it is plugged in.
    const bool board = state.plug == SimulatedPlug::LedBoard;
    for (QGroupBox *group : {dataLedGroup_, controlLedGroup_, statusSwitchGroup_})
        group->setEnabled(board);
    // The data switches work only with the LED board plugged in and the control register's
    // direction bit set, which makes the data lines inputs.
    dataSwitchGroup_->setEnabled(board && (state.control & control::kDirection));
    for (int bit = 0; bit < 8; ++bit)
        dataLeds_[static_cast<std::size_t>(bit)]->setLit(board && pins::isHigh(pins::byNumber(2 + bit), state));
    std::size_t index = 0;
    for (int number : pins::kControlPins)
        controlLeds_[index++]->setLit(board && pins::isHigh(pins::byNumber(number), state));

    // Signals are blocked so that setting a box from the state does not write the same level back
    // into link_ through toggled.
    auto showSwitch = [](QCheckBox *box, const PinInfo &pin, bool high) {
        const QSignalBlocker quiet(box);
        box->setChecked(high);
        // Set only when changed: Qt tells the screen reader of every call.
        const QString text = QStringLiteral("%1 (pin %2): %3").arg(signal(pin)).arg(pin.number).arg(levelText(high));
        if (box->text() != text)
            box->setText(text);
        if (box->accessibleDescription() != levelText(high))
            box->setAccessibleDescription(levelText(high));
    };
    index = 0;
    for (int number : pins::kStatusPins) {
        const PinInfo &pin = pins::byNumber(number);
        showSwitch(statusSwitches_[index++], pin, state.statusSwitches & pin.bit);
    }
    for (int bit = 0; bit < 8; ++bit) {
        const PinInfo &pin = pins::byNumber(2 + bit);
        showSwitch(dataSwitches_[static_cast<std::size_t>(bit)], pin, state.dataSwitches & pin.bit);
    }
}

frmLogicTrace *frmLabBoard::logicTrace()
{
    // Made once, as a child of the board, and given the same link; later calls return this window.
    if (!logicTrace_) {
        logicTrace_ = new frmLogicTrace(link_, this);
        fitAndCentreOnScreen(logicTrace_); // its own, wide window, whatever the screen
    }
    return logicTrace_;
}

frmExercises *frmLabBoard::exercises()
{
    if (!exercises_) {
        // The exercises window gets the analyser through a function, so the analyser is made only
        // when first asked for there.
        exercises_ = new frmExercises([this] { return logicTrace(); }, this);
        fitAndCentreOnScreen(exercises_);
    }
    return exercises_;
}

void frmLabBoard::openExercises()
{
    exercises()->show();
    exercises_->raise();
    exercises_->activateWindow();
}

void frmLabBoard::openLogicTrace()
{
    // Called only so that the window exists before it is shown.
    logicTrace();
    logicTrace_->show();
    logicTrace_->raise();
    logicTrace_->activateWindow();
}
