// The lab board's window against the real port-access library loaded in the
// same process (as lptlab loads it): writes light its LEDs and pins, its
// switches and plug reach the status register, and every LED, pin and
// switch has a Spanish name and state for a screen reader.
#include "board_answers.h"
#include "connector_view.h"
#include "frm_lab_board.h"
#include "led_view.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The three registers of the port at base 0x378: data at the base, status at base + 1 and control
// at base + 2. Every test reads and writes them through realPort().
constexpr int16_t kData = 0x378, kStatus = 0x379, kControl = 0x37A;
// A write reaches the window through the board's own thread; a loaded
// machine (an emulated PC booting beside the tests) can hold it back for seconds.
constexpr int kBoardWaitMs = 30000;
} // namespace

// One window is built in initTestCase and shared by every test. init puts it back in a known state
// before each test, so no test depends on what an earlier one left.
class LabBoardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void everyPartHasASpanishNameAndState();
    void tabReachesEveryPinLedAndSwitch();
    void writtenByteLightsTheDataLeds();
    void controlLedsShowThePinLevels_data();
    void controlLedsShowThePinLevels();
    void statusSwitchReachesTheStatusRegister_data();
    void statusSwitchReachesTheStatusRegister();
    void directionBitTurnsDataLinesIntoSwitches();
    void plugChoiceTakesEffectAtOnce();
    void baseIsChosenOnTheBoard();

private:
    // Looks up a descendant of the board by object name and type. Per QObject::findChild, it
    // returns null when no child of that type has that name.
    template <class T> T *part(const char *name) { return board_->findChild<T *>(QLatin1String(name)); }
    // Handed to useSimulatedPortIn. As a member it lives for the whole run, beside the board that
    // uses it.
    QTemporaryDir runtime_;
    // Reset in cleanupTestCase, so the window is destroyed at the end of the run.
    std::unique_ptr<frmLabBoard> board_;
};

void LabBoardTest::initTestCase()
{
    // The simulated port is set up before the board exists. The attach-state text is checked
    // straight after construction, with no event processing, so the board must attach while it is
    // being built.
    useSimulatedPortIn(runtime_);
    board_ = std::make_unique<frmLabBoard>();
    board_->show();
    // Once the window is shown, the board must serve base 0x378; the later tests all use that
    // base.
    QVERIFY(boardAnswers(0x378));
    QCOMPARE(part<QLabel>("lblAttachState")->text(), QStringLiteral("Conectada al puerto simulado en 0x378."));
}

void LabBoardTest::init()
{
    // Each test starts with the LED board plugged in, every switch high, control at 0xCC and data
    // at 0.
    board_->choosePlug(valmire::SimulatedPlug::LedBoard);
    // A checked switch holds its pin high; swStatus10 reads "alto" after this.
    for (QCheckBox *box : board_->findChildren<QCheckBox *>())
        box->setChecked(true);
    // 0xCC sets control bits 2, 3, 6 and 7 and leaves bit 5 clear. With bit 5 clear the data lines
    // are outputs, and directionBitTurnsDataLinesIntoSwitches relies on this.
    realPort().writeData(kControl, 0xCC);
    realPort().writeData(kData, 0x00);
}

void LabBoardTest::cleanupTestCase() { board_.reset(); }

void LabBoardTest::everyPartHasASpanishNameAndState()
{
    QCOMPARE(board_->windowTitle(), QStringLiteral("Placa de prácticas del puerto paralelo"));
    // QTRY rather than QCOMPARE, because the board updates its views from its own thread.
    QTRY_COMPARE_WITH_TIMEOUT(part<PinView>("pin1")->accessibleName(), QStringLiteral("Pin 1, /STROBE"), kBoardWaitMs);
    // The screen reader hears a level at most twice a second, the newest.
    QTRY_COMPARE_WITH_TIMEOUT(part<PinView>("pin1")->accessibleDescription(), QStringLiteral("alto"), kBoardWaitMs); // control CC: bit 0 clear
    // Every one of the 25 pins must exist, carry its number in its name and report a level, ground
    // pins included.
    for (int number = 1; number <= 25; ++number) {
        auto *pin = part<PinView>(qPrintable(QStringLiteral("pin%1").arg(number)));
        QVERIFY(pin);
        QVERIFY(pin->accessibleName().startsWith(QStringLiteral("Pin %1, ").arg(number)));
        QVERIFY(QStringList({"alto", "bajo"}).contains(pin->accessibleDescription()));
    }
    QCOMPARE(part<PinView>("pin25")->accessibleName(), QStringLiteral("Pin 25, GND"));
    // A data LED's name gives the signal and its pin: Dn sits on pin n + 2, so D0 is pin 2 and D7
    // is pin 9.
    QCOMPARE(part<LedView>("ledData0")->accessibleName(), QStringLiteral("LED D0, pin 2"));
    QCOMPARE(part<LedView>("ledControl17")->accessibleName(), QStringLiteral("LED /SELECT IN, pin 17"));
    QCOMPARE(part<QCheckBox>("swStatus10")->accessibleName(), QStringLiteral("Interruptor /ACK, pin 10"));
    // init checked this switch, so it is high. The visible text repeats both the name and the
    // level.
    QCOMPARE(part<QCheckBox>("swStatus10")->accessibleDescription(), QStringLiteral("alto"));
    QCOMPARE(part<QCheckBox>("swStatus10")->text(), QStringLiteral("/ACK (pin 10): alto"));
    QCOMPARE(part<QCheckBox>("swData7")->accessibleName(), QStringLiteral("Interruptor D7, pin 9"));
    QCOMPARE(part<QComboBox>("cmboBoardBase")->accessibleName(), QStringLiteral("Dirección base de la placa"));
}

void LabBoardTest::tabReachesEveryPinLedAndSwitch()
{
    QStringList reached;
    // Walks the focus chain from the board until it wraps back to the board. It keeps only widgets
    // that Tab can reach and that are visible within the board.
    for (QWidget *w = board_->nextInFocusChain(); w != board_.get(); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(board_.get()))
            reached << w->objectName();
    // Expected Tab order: pins 1 to 25, data LEDs D7 down to D0, the four control LEDs by pin
    // number, the five status switches by pin number, then data switches D7 down to D0.
    QStringList expected;
    for (int number = 1; number <= 25; ++number)
        expected << QStringLiteral("pin%1").arg(number);
    for (int bit = 7; bit >= 0; --bit)
        expected << QStringLiteral("ledData%1").arg(bit);
    for (int number : {1, 14, 16, 17})
        expected << QStringLiteral("ledControl%1").arg(number);
    for (int number : {10, 11, 12, 13, 15})
        expected << QStringLiteral("swStatus%1").arg(number);
    for (int bit = 7; bit >= 0; --bit)
        expected << QStringLiteral("swData%1").arg(bit);
    // The logic analyser and the exercises, after the board itself.
    expected << QStringLiteral("cmdLogicTrace") << QStringLiteral("cmdExercises");
    // In this order, after the base and the plug.
    QVERIFY2(reached.join(QLatin1Char(' ')).endsWith(expected.join(QLatin1Char(' '))), qPrintable(reached.join(QLatin1Char(' '))));
    // The plug chooser must come before the first pin in Tab order.
    QVERIFY(reached.indexOf(QStringLiteral("cmboPlug")) < reached.indexOf(QStringLiteral("pin1")));
}

void LabBoardTest::writtenByteLightsTheDataLeds()
{
    // 85 is 0b01010101, with bits 0, 2, 4 and 6 set, so exactly the even data LEDs should light.
    realPort().writeData(kData, 85);
    for (int bit = 0; bit < 8; ++bit) {
        const bool lit = bit % 2 == 0;
        auto *led = part<LedView>(qPrintable(QStringLiteral("ledData%1").arg(bit)));
        QTRY_COMPARE_WITH_TIMEOUT(led->isLit(), lit, kBoardWaitMs);
        // What the screen reader hears follows, paced (at most twice a second).
        QTRY_COMPARE_WITH_TIMEOUT(led->accessibleDescription(), lit ? QStringLiteral("encendido") : QStringLiteral("apagado"),
                                  kBoardWaitMs);
        // Data bit n drives pin 2 + n, so the pin view must report the same level as its LED.
        QTRY_COMPARE_WITH_TIMEOUT(part<PinView>(qPrintable(QStringLiteral("pin%1").arg(2 + bit)))->accessibleDescription(),
                                  lit ? QStringLiteral("alto") : QStringLiteral("bajo"), kBoardWaitMs);
    }
}

void LabBoardTest::controlLedsShowThePinLevels_data()
{
    QTest::addColumn<int>("control");
    // Each row of the "lit" column holds four 0/1 flags for pins 1, 14, 16 and 17, in that order.
    QTest::addColumn<QString>("lit"); // pins 1, 14, 16, 17
    // /STROBE, /AUTOFD and /SELECT IN are low at the pin when their bit is 1; /INIT is not inverted.
    QTest::newRow("00") << 0x00 << "1 1 0 1";
    QTest::newRow("strobe bit") << 0x01 << "0 1 0 1";
    QTest::newRow("auto feed bit") << 0x02 << "1 0 0 1";
    QTest::newRow("init bit") << 0x04 << "1 1 1 1";
    QTest::newRow("select in bit") << 0x08 << "1 1 0 0";
    // Worked through for 0xCC: bit 0 is clear, so pin 1 is high; bit 1 is clear, so pin 14 is
    // high; bit 2 is set and not inverted, so pin 16 is high; bit 3 is set and inverted, so pin 17
    // is low. That gives "1 1 1 0".
    QTest::newRow("reset CC") << 0xCC << "1 1 1 0";
    QTest::newRow("all four bits") << 0x0F << "0 0 1 0";
}

// An LED is lit exactly when its pin is high.
void LabBoardTest::controlLedsShowThePinLevels()
{
    QFETCH(int, control);
    QFETCH(QString, lit);
    realPort().writeData(kControl, int16_t(control));
    const QStringList expected = lit.split(QLatin1Char(' '));
    int index = 0;
    for (int number : {1, 14, 16, 17}) {
        // index walks the flags in step with the pin numbers.
        const bool high = expected[index++] == QLatin1String("1");
        QTRY_COMPARE_WITH_TIMEOUT(part<LedView>(qPrintable(QStringLiteral("ledControl%1").arg(number)))->isLit(), high, kBoardWaitMs);
        // Checked without waiting: once the LED has caught up, the pin view is expected to show
        // the same level already.
        QCOMPARE(part<PinView>(qPrintable(QStringLiteral("pin%1").arg(number)))->isHigh(), high);
    }
}

void LabBoardTest::statusSwitchReachesTheStatusRegister_data()
{
    QTest::addColumn<QString>("name");
    // Each row turns one switch low. Status bits: /ACK is bit 6, BUSY bit 7 (inverted), PE bit 5,
    // SELECT bit 4 and /ERROR bit 3. Starting from 0x7F, /ACK low clears bit 6 to give 0x3F, and
    // BUSY low sets bit 7 to give 0xFF.
    QTest::addColumn<int>("status"); // with that one switch low, the others high
    QTest::newRow("/ACK") << "swStatus10" << 0x3F;
    QTest::newRow("BUSY, inverted in the register") << "swStatus11" << 0xFF;
    QTest::newRow("PE") << "swStatus12" << 0x5F;
    QTest::newRow("SELECT") << "swStatus13" << 0x6F;
    QTest::newRow("/ERROR") << "swStatus15" << 0x77;
}

void LabBoardTest::statusSwitchReachesTheStatusRegister()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    // With every switch high, status reads 0x7F. BUSY's bit 7 is clear because it is inverted, and
    // bits 0 to 6 read as 1.
    QCOMPARE(realPort().readData(kStatus), 0x7F);
    auto *box = part<QCheckBox>(qPrintable(name));
    box->setFocus();
    // The key goes through the focused box as a user's press would. It is not set directly.
    QTest::keyClick(box, Qt::Key_Space); // Space toggles a switch
    QVERIFY(!box->isChecked());
    QCOMPARE(box->accessibleDescription(), QStringLiteral("bajo"));
    // Read straight away with no QTRY: a switch reaches the register at once.
    QCOMPARE(realPort().readData(kStatus), status);
    // "swStatus" is eight characters long, so mid(8) leaves the pin number, for example
    // "swStatus15" becomes "15" and the lookup is pin15.
    QCOMPARE(part<PinView>(qPrintable(QStringLiteral("pin") + name.mid(8)))->isHigh(), false);
}

void LabBoardTest::directionBitTurnsDataLinesIntoSwitches()
{
    // The group holding the data switches. It is disabled while the data lines are outputs.
    auto *switches = part<QGroupBox>("Frame7");
    // 0x12 sets data bits 1 and 4 in the output latch.
    realPort().writeData(kData, 0x12);
    QTRY_VERIFY_WITH_TIMEOUT(!switches->isEnabled(), kBoardWaitMs);
    // 0xEC is 0xCC with bit 5 set, which turns the data lines into inputs and enables the
    // switches.
    realPort().writeData(kControl, 0xEC);
    QTRY_VERIFY_WITH_TIMEOUT(switches->isEnabled(), kBoardWaitMs);
    // Every data switch is high from init, so data reads 0xFF and not the latched 0x12.
    QCOMPARE(realPort().readData(kData), 0xFF);
    QTest::keyClick(part<QCheckBox>("swData0"), Qt::Key_Space);
    QTest::keyClick(part<QCheckBox>("swData7"), Qt::Key_Space);
    // D0 and D7 have been switched low, so 0xFF loses bits 0 and 7 and gives 0x7E.
    QCOMPARE(realPort().readData(kData), 0x7E);
    // While the lines are inputs, the LEDs follow the switches: D0 is off and D1 is on.
    QVERIFY(!part<LedView>("ledData0")->isLit());
    QVERIFY(part<LedView>("ledData1")->isLit());
    // Outputs again: the latch is back on the pins.
    realPort().writeData(kControl, 0xCC);
    QTRY_VERIFY_WITH_TIMEOUT(!switches->isEnabled(), kBoardWaitMs);
    // The latch kept 0x12 while the lines were inputs, so D1 lights again and D0 stays dark.
    QCOMPARE(realPort().readData(kData), 0x12);
    QVERIFY(part<LedView>("ledData1")->isLit());
    QVERIFY(!part<LedView>("ledData0")->isLit());
}

void LabBoardTest::plugChoiceTakesEffectAtOnce()
{
    // /ERROR is held low and the data lines are high, giving 0x77 as in the /ERROR row of the
    // status test.
    part<QCheckBox>("swStatus15")->setChecked(false);
    realPort().writeData(kData, 0xFF);
    QCOMPARE(realPort().readData(kStatus), 0x77);

    // No QTRY after this call. The test requires the plug change to show in the register and in
    // the widgets as soon as choosePlug returns.
    board_->choosePlug(valmire::SimulatedPlug::None);
    // With nothing plugged in, no switch drives the status pins and the register reads the
    // all-high 0x7F.
    QCOMPARE(realPort().readData(kStatus), 0x7F);
    QVERIFY(!part<QGroupBox>("Frame4")->isEnabled());
    QVERIFY(!part<QCheckBox>("swStatus15")->isEnabled());
    QVERIFY(!part<LedView>("ledData0")->isLit()); // the LED board is unplugged
    QVERIFY(part<PinView>("pin2")->isHigh());      // the pin still is high
    QVERIFY(part<QLabel>("lblLoopbackLinks")->isHidden());

    // The loopback plug also shows its link label, which stays hidden for the other plugs.
    board_->choosePlug(valmire::SimulatedPlug::Loopback);
    QVERIFY(part<QLabel>("lblLoopbackLinks")->isVisible());
    realPort().writeData(kData, 0x54);
    // 0x54 and 0x55 differ only in D0, and the two readings 0xF7 and 0xFF differ only in bit 3,
    // which is /ERROR.
    QCOMPARE(realPort().readData(kStatus), 0xF7); // D0 low reaches /ERROR
    // The register answers immediately, but the pin view updates through the board's thread, so it
    // needs QTRY.
    QTRY_VERIFY_WITH_TIMEOUT(!part<PinView>("pin15")->isHigh(), kBoardWaitMs);
    realPort().writeData(kData, 0x55);
    QCOMPARE(realPort().readData(kStatus), 0xFF);
    QTRY_VERIFY_WITH_TIMEOUT(part<PinView>("pin15")->isHigh(), kBoardWaitMs);
}

void LabBoardTest::baseIsChosenOnTheBoard()
{
    // A second board cannot serve the same base.
    {
        // The second board lives only inside this block. It must refuse to attach and say so in
        // its own label.
        frmLabBoard second;
        QCOMPARE(second.findChild<QLabel *>(QStringLiteral("lblAttachState"))->text(),
                 QStringLiteral("Sin conectar: ya hay otra placa conectada en 0x378."));
    }
    // The first board still serves 0x378 after the second one is gone.
    QVERIFY(boardAnswers(0x378));

    auto *base = part<QComboBox>("cmboBoardBase");
    base->setFocus();
    // Selecting everything first makes the typed text replace the current base instead of
    // extending it.
    base->lineEdit()->selectAll();
    QTest::keyClicks(base->lineEdit(), QStringLiteral("0xD010"));
    // Return commits the typed base. After that the board serves only 0xD010 and gives up 0x378.
    QTest::keyClick(base->lineEdit(), Qt::Key_Return);
    QVERIFY(boardAnswers(0xD010));
    QVERIFY(!boardAnswers(0x378));

    base->lineEdit()->selectAll();
    // Text that is not an address is rejected with a message, and the board keeps serving the base
    // it had.
    QTest::keyClicks(base->lineEdit(), QStringLiteral("puerto"));
    QTest::keyClick(base->lineEdit(), Qt::Key_Return);
    QCOMPARE(part<QLabel>("lblAttachState")->text(), QStringLiteral("«puerto» no es una dirección: escriba por ejemplo 0x378."));
    QVERIFY(boardAnswers(0xD010)); // still serving 0xD010

    // setCurrentIndex does not emit QComboBox::activated, so the test emits the signal itself as a
    // user's choice would. Item 0 is expected to be 0x378.
    base->setCurrentIndex(0);
    emit base->activated(0);
    QVERIFY(boardAnswers(0x378));
    QCOMPARE(part<QLabel>("lblAttachState")->text(), QStringLiteral("Conectada al puerto simulado en 0x378."));
}

QTEST_MAIN(LabBoardTest)
#include "test_lab_board.moc"
