// The main window on the real library's simulated port (with a loopback
// plug, so that the status register answers to the data written), and on
// the call-recording fake where the order of the calls matters.
#include "classic_look.h"
#include "frm_options.h"
#include "frm_port_main.h"
#include "program_start.h"
#include "test_support.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Base of the simulated port. init writes the control register at kBase + 2, and the tests read
// the data register at kBase itself.
constexpr int16_t kBase = 0x378;
// Rows of writeEntries that must leave the port alone expect readData(kBase) to still return this.
// A value no row types there makes a stray write show up.
constexpr int16_t kUntouched = 0x12; // latched before a write that must not happen

// Looks up the label by object name. A missing label yields a placeholder such as "<no
// lptdatabyte>", so the QCOMPARE fails with a readable mismatch rather than dereferencing null.
QString text(const QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Address labels in the order base, control, status. For base 0x378 the tests expect {"378",
// "37A", "379"}.
QStringList addressBoxes(const QWidget *window)
{
    return {text(window, "lblLPTAddress"), text(window, "lblCntrlAddress"), text(window, "lblSatusAddress")};
}

// Value labels in the same order: data, control, status. They read "00" until a command has read
// the port.
QStringList valueBoxes(const QWidget *window)
{
    return {text(window, "lptdatabyte"), text(window, "lblControlData"), text(window, "lblStatusData")};
}

// Child mode: show the addresses the window detects for this process's
// simulated base, then quit.
int printDetectedAddresses()
{
    // The window is never shown. Its six boxes are printed space-separated on one line, exactly as
    // construction left them, and startShowsDetectedAddresses compares that line after trimming.
    frmPortMain window(realPort());
    std::printf("%s\n", qPrintable((addressBoxes(&window) + valueBoxes(&window)).join(QLatin1Char(' '))));
    return 0;
}

} // namespace

// init gives every test function a fresh, shown window on the simulated port, and cleanup fails
// the test if a dialog answer registered with whenModalShows was never used.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startShowsDetectedAddresses_data();
    void startShowsDetectedAddresses();
    void readShowsTheRegisters();
    void commandsCallTheLibraryInOrder_data();
    void commandsCallTheLibraryInOrder();
    void readIsSpokenWhereverTheFocusIs();
    void tabVisitsTheBoxesThenTheButtons();
    void writePromptAsksForAByte();
    void writeEntries_data();
    void writeEntries();
    void enterAtOnceWritesTheZero();
    void loopbackStatusFollowsData();
    void activationRederivesAddresses();
    void acceleratorsReachTheCommands();
    void optionsOpensOnceAndClosesWithTheWindow();
    void missingFunctionStopsBeforeAnyWindow();
    void qtsOwnDialogsSpeakSpanish();

private:
    // Types `entry` into the write prompt and presses OK (or Cancel).
    void write(const QString &entry, bool cancel = false);

    // WA_DeleteOnClose is cleared on every window stored here, so closing one only hides it and
    // reset() remains the single delete. commandsCallTheLibraryInOrder swaps in a window on the
    // fake.
    std::unique_ptr<frmPortMain> window_;
};

void MainWindowTest::init()
{
    // writeEntries sets the default locale per row, for example es_ES for "2,5". Resetting it here
    // keeps every other test parsing entries with a dot as the decimal separator.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window_ = std::make_unique<frmPortMain>(realPort());
    window_->setAttribute(Qt::WA_DeleteOnClose, false); // owned here
    window_->show();
    // Clicks and key events only reach the window once it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    realPort().writeData(kBase + 2, 0x0C); // control as after a reset
    // These writes come after the window's construction, so the boxes still show "00" while the
    // port holds data 0x12 and control 0x0C. readShowsTheRegisters relies on exactly this
    // difference.
    realPort().writeData(kBase, kUntouched);
}

void MainWindowTest::cleanup()
{
    // A pending answer means the expected modal dialog never appeared. Failing here keeps that
    // callback from firing in the next test.
    QVERIFY2(!stopWaitingModalPolls(), "a dialog the test meant to answer never showed");
    window_.reset();
}

// base is passed as the child's environment string. The "no port" row shows that control and
// status are still derived as base + 2 and base + 1, giving "0 2 1".
void MainWindowTest::startShowsDetectedAddresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0x378") << "0x378" << "378 37A 379 00 00 00";
    QTest::newRow("0x3BC") << "0x3BC" << "3BC 3BE 3BD 00 00 00";
    QTest::newRow("no port") << "0" << "0 2 1 00 00 00";
    QTest::newRow("PCIe card") << "0xD010" << "D010 D012 D011 00 00 00";
}

// Runs this same test binary as a child process. main sees LPTLAB_TEST_PRINT_ADDRESSES and prints
// instead of running tests, and each row's simulated base is in the child's environment from its
// start.
void MainWindowTest::startShowsDetectedAddresses()
{
    QFETCH(QString, base);
    QFETCH(QString, shown);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VALMIRE_SIM_BASE"), base);
    env.insert(QStringLiteral("LPTLAB_TEST_PRINT_ADDRESSES"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 30 s. printDetectedAddresses returns 0, so any other exit code means the child
    // failed.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), shown);
}

void MainWindowTest::readShowsTheRegisters()
{
    // The port already holds 0x12 and 0x0C, yet every box reads "00": building the window reads no
    // register.
    QCOMPARE(valueBoxes(window_.get()), QStringList({"00", "00", "00"}));
    QTest::mouseClick(window_->findChild<QPushButton *>("cmdReadData"), Qt::LeftButton);
    // Loopback: D0 low -> /ERROR low; control 0x0C -> status 0xF7.
    QCOMPARE(valueBoxes(window_.get()), QStringList({"12", "CC", "F7"}));
}

// An empty addresses list keeps the addresses the window loaded. The "unrelated" set shows that
// commands use the three properties as they stand; for example, control stays 0x27A although base
// + 2 would be 0x3BE.
void MainWindowTest::commandsCallTheLibraryInOrder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("addresses"); // base, control, status set beforehand; none: as loaded
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("shown"); // the fake answers each address's low byte

    const QList<int> unrelated{0x3BC, 0x27A, 0x179}; // as the properties stand, not re-derived
    QTest::newRow("read") << "read" << QList<int>{} << "r 378;r 37A;r 379;" << QStringList{"78", "7A", "79"};
    QTest::newRow("read at the properties") << "read" << unrelated << "r 3BC;r 27A;r 179;"
                                            << QStringList{"BC", "7A", "79"};
    // A write is followed by the same three reads as the read command, so the boxes show what the
    // port returns after the write.
    QTest::newRow("write") << "write" << QList<int>{} << "w 378=85;r 378;r 37A;r 379;"
                           << QStringList{"78", "7A", "79"};
    QTest::newRow("write at the properties") << "write" << unrelated << "w 3BC=85;r 3BC;r 27A;r 179;"
                                             << QStringList{"BC", "7A", "79"};
}

void MainWindowTest::commandsCallTheLibraryInOrder()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, addresses);
    QFETCH(QString, calls);
    QFETCH(QStringList, shown);

    // Static, so the fake outlives window_. That window keeps using fake.port until cleanup resets
    // it after this function returns.
    static CallLog fake;
    fake.clear();
    // The assignment destroys init's window. This one is never shown.
    window_ = std::make_unique<frmPortMain>(fake.port);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(fake.calls(), QStringLiteral("bios 64:8;")); // Load detects and reads nothing
    if (!addresses.isEmpty()) {
        window_->setProperty("LPTPortAddress", QVariant::fromValue<qint16>(qint16(addresses[0])));
        window_->setProperty("ControlAddress", QVariant::fromValue<qint16>(qint16(addresses[1])));
        window_->setProperty("StatusAddress", QVariant::fromValue<qint16>(qint16(addresses[2])));
    }
    // Cleared again after the property changes, so the log holds only the command's own calls.
    fake.clear();

    if (command == QLatin1String("read"))
        QTest::mouseClick(window_->findChild<QPushButton *>("cmdReadData"), Qt::LeftButton);
    else
        write(QStringLiteral("85"));
    QCOMPARE(fake.calls(), calls);
    QCOMPARE(valueBoxes(window_.get()), shown);
}

void MainWindowTest::readIsSpokenWhereverTheFocusIs()
{
    // The focus check below needs this window to be the active one.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Focus sits on an address box. click() does not move it, so this checks that the values are
    // announced without taking the focus away.
    window_->findChild<QWidget *>("lblCntrlAddress")->setFocus();
    window_->findChild<QPushButton *>("cmdReadData")->click();
    // A screen reader hears the notice that shows with the three values.
    QWidget *notice = nullptr;
    // Polls, because the notice may appear after the click has returned. The assignment inside the
    // condition keeps the found widget for the checks below.
    QTRY_VERIFY((notice = window_->findChild<QWidget *>("spokenNotice")) && notice->isVisible());
    QCOMPARE(notice->accessibleName(), QStringLiteral("Dato LPT 12, Dato de control CC, Dato de estado F7"));
    QVERIFY(window_->findChild<QWidget *>("lblCntrlAddress")->hasFocus());
}

void MainWindowTest::tabVisitsTheBoxesThenTheButtons()
{
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Focus starts on cmdReadData. Ten presses of Tab visit the other nine stops and wrap back to
    // it, which proves the cycle has exactly ten entries.
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"cmdReadData", "CmdWriteData", "option", "cmdExit", "lblLPTAddress",
                                   "lblCntrlAddress", "lblSatusAddress", "lptdatabyte", "lblControlData",
                                   "lblStatusData", "cmdReadData"}));
}

void MainWindowTest::writePromptAsksForAByte()
{
    QString title, label, entry, selected, ok, cancel;
    // Registered before the click because the modal prompt blocks inside the click until it
    // closes. The captures are by reference so the values reach the QCOMPAREs, and reject() keeps
    // the port unwritten.
    whenModalShows([&](QWidget *modal) {
        auto *prompt = qobject_cast<QInputDialog *>(modal);
        QVERIFY(prompt);
        QTRY_VERIFY(!prompt->textValue().isEmpty()); // filled once the prompt is in front
        title = prompt->windowTitle();
        label = prompt->labelText();
        entry = prompt->textValue();
        selected = prompt->findChild<QLineEdit *>()->selectedText();
        ok = prompt->okButtonText();
        cancel = prompt->cancelButtonText();
        prompt->reject();
    });
    QTest::mouseClick(window_->findChild<QPushButton *>("CmdWriteData"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Escritura byte de datos"));
    QCOMPARE(label, QStringLiteral("Teclea un valor entre 0 y 255 - si no está en el rango se genera una excepcion-."));
    QCOMPARE(entry, QStringLiteral("0"));
    // The whole prefilled "0" is selected, so whatever the student types replaces it.
    QCOMPARE(selected, QStringLiteral("0"));
    QCOMPARE(ok, QStringLiteral("OK"));
    QCOMPARE(cancel, QStringLiteral("Cancel"));
}

// Registered before the click, which returns only once the modal prompt closes. Select-all plus
// Backspace empties the field, then the entry is typed key by key. Return accepts and reject()
// cancels.
void MainWindowTest::write(const QString &entry, bool cancel)
{
    whenModalShows([entry, cancel](QWidget *modal) {
        auto *prompt = qobject_cast<QInputDialog *>(modal);
        QVERIFY(prompt);
        auto *field = prompt->findChild<QLineEdit *>();
        QTRY_VERIFY(!field->text().isEmpty()); // the 0, once the prompt is in front
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, entry);
        if (cancel)
            prompt->reject();
        else
            QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(window_->findChild<QPushButton *>("CmdWriteData"), Qt::LeftButton);
}

// Worked cases: "2.5" rounds to even 2 and "3.5" to 4. "254.6" becomes 255, shown as "FF", while
// "255.5" becomes 256 and is ignored silently. "abc" and "32768" are the only entries that raise a
// complaint.
void MainWindowTest::writeEntries_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("latched");      // the data register afterwards
    QTest::addColumn<QString>("dataBox");  // "00": nothing was read
    QTest::addColumn<bool>("complains");   // a message box says the entry is no number

    QTest::newRow("85") << "en_US" << "85" << false << 0x55 << "55" << false;
    QTest::newRow("255") << "en_US" << "255" << false << 0xFF << "FF" << false;
    // The data box shows the value read back without zero padding, so a written 0 reads "0",
    // unlike the "00" of a box never read.
    QTest::newRow("0") << "en_US" << "0" << false << 0x00 << "0" << false;
    QTest::newRow("spaces around") << "en_US" << " 7 " << false << 0x07 << "7" << false;
    QTest::newRow("256 ignored") << "en_US" << "256" << false << int(kUntouched) << "00" << false;
    QTest::newRow("-1 ignored") << "en_US" << "-1" << false << int(kUntouched) << "00" << false;
    QTest::newRow("2.5 to even") << "en_US" << "2.5" << false << 2 << "2" << false;
    QTest::newRow("3.5 to even") << "en_US" << "3.5" << false << 4 << "4" << false;
    QTest::newRow("254.6 rounds") << "en_US" << "254.6" << false << 0xFF << "FF" << false;
    QTest::newRow("255.5 to 256, ignored") << "en_US" << "255.5" << false << int(kUntouched) << "00" << false;
    QTest::newRow("2,5 in Spanish") << "es_ES" << "2,5" << false << 2 << "2" << false;
    QTest::newRow("abc") << "en_US" << "abc" << false << int(kUntouched) << "00" << true;
    QTest::newRow("32768 beyond 16 bits") << "en_US" << "32768" << false << int(kUntouched) << "00" << true;
    QTest::newRow("empty") << "en_US" << "" << false << int(kUntouched) << "00" << false;
    QTest::newRow("cancel") << "en_US" << "85" << true << int(kUntouched) << "00" << false;
}

void MainWindowTest::writeEntries()
{
    QFETCH(QString, locale);
    QFETCH(QString, entry);
    QFETCH(bool, cancel);
    QFETCH(int, latched);
    QFETCH(QString, dataBox);
    QFETCH(bool, complains);

    // The default locale decides the decimal separator, so the es_ES row parses "2,5" as 2.5 and
    // writes 2.
    QLocale::setDefault(QLocale(locale));
    QString complaint;
    if (complains) {
        // The complaint comes up once the prompt has gone.
        whenModalShows([&](QWidget *) {
            // The inner callback is registered only when the prompt shows, so it answers the next
            // modal, the message box. A modal of any other type is left alone.
            whenModalShows([&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    complaint = box->text();
                    box->accept();
                }
            });
        });
    }
    write(entry, cancel);
    QCOMPARE(text(window_.get(), "lptdatabyte"), dataBox);
    // Holds kUntouched unless the entry was written.
    QCOMPARE(int(realPort().readData(kBase)), latched);
    if (complains)
        QVERIFY2(complaint.contains(QStringLiteral("no es un número válido")), qPrintable(complaint));
}

// Checks that accepting the prompt at once, with nothing typed, writes the prefilled 0.
void MainWindowTest::enterAtOnceWritesTheZero()
{
    // Accepted as soon as it shows, before it has become the active window.
    struct AcceptAtShow : QObject {
        // Queued, so accept() runs after the Show event has been handled. Returning false lets the
        // event reach the dialog as usual.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<QInputDialog *>(watched))
                QMetaObject::invokeMethod(watched, "accept", Qt::QueuedConnection);
            return false;
        }
    } acceptAtShow;
    // Installed only around the click that opens the prompt, and removed before the stack object
    // goes away.
    qApp->installEventFilter(&acceptAtShow);
    QTest::mouseClick(window_->findChild<QPushButton *>("CmdWriteData"), Qt::LeftButton);
    qApp->removeEventFilter(&acceptAtShow);
    QCOMPARE(int(realPort().readData(kBase)), 0);
    QCOMPARE(text(window_.get(), "lptdatabyte"), QStringLiteral("0"));
}

void MainWindowTest::loopbackStatusFollowsData()
{
    // With the loopback plug the status follows D0. 85 sets it, so /ERROR reads high and status is
    // 0xFF. 84 clears it, giving 0xF7.
    write(QStringLiteral("85")); // 0x55: D0 high
    QCOMPARE(valueBoxes(window_.get()), QStringList({"55", "CC", "FF"}));
    write(QStringLiteral("84")); // 0x54: D0 low
    QCOMPARE(valueBoxes(window_.get()), QStringList({"54", "CC", "F7"}));
}

void MainWindowTest::activationRederivesAddresses()
{
    // Only the base changes here. The labels and the other two properties keep their old values
    // until activation re-derives them.
    window_->setProperty("LPTPortAddress", QVariant::fromValue<qint16>(0x278));
    QCOMPARE(addressBoxes(window_.get()), QStringList({"378", "37A", "379"}));

    // Away to another window and back, as a student returning from the dialog.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // After reactivation the labels and properties follow the new base: control is base + 2 and
    // status is base + 1.
    QCOMPARE(addressBoxes(window_.get()), QStringList({"278", "27A", "279"}));
    QCOMPARE(window_->ControlAddress(), int16_t(0x27A));
    QCOMPARE(window_->StatusAddress(), int16_t(0x279));
}

void MainWindowTest::acceleratorsReachTheCommands()
{
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Alt+L runs the read. QTRY is used because the shortcut may be handled after keyClick
    // returns.
    QTest::keyClick(window_.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(text(window_.get(), "lptdatabyte"), QStringLiteral("12"));

    bool prompted = false;
    whenModalShows([&](QWidget *modal) {
        prompted = qobject_cast<QInputDialog *>(modal) != nullptr;
        static_cast<QDialog *>(modal)->reject();
    });
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(prompted);

    // The prompt opened by Alt+E has just closed, so the window is activated again before Alt+S
    // closes it.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::AltModifier);
    // With WA_DeleteOnClose cleared, closing only hides the window, and cleanup still owns it.
    QTRY_VERIFY(!window_->isVisible());
}

void MainWindowTest::optionsOpensOnceAndClosesWithTheWindow()
{
    auto *option = window_->findChild<QPushButton *>("option");
    QTest::mouseClick(option, Qt::LeftButton);
    QPointer<frmOptions> dialog = window_->optionsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->isModal());
    // With no parent, the dialog is a separate top-level window. The test then checks that it is
    // closed together with the main window.
    QVERIFY(!dialog->parentWidget()); // no owner

    QTest::mouseClick(option, Qt::LeftButton);
    QCOMPARE(window_->optionsDialog(), dialog.data()); // brought forward, not loaded again

    window_->close();
    // QPointer becomes null once the dialog is deleted, so this polls until closing the window has
    // destroyed it.
    QTRY_VERIFY(!dialog);
}

void MainWindowTest::missingFunctionStopsBeforeAnyWindow()
{
    // A library folder whose export lacks ReadData. startMainWindow must report the missing
    // function and return nullptr before creating any window.
    PortLibrary incomplete({QStringLiteral(FAKE_WITHOUT_READ_DATA_DIR)});
    QString report, button;
    whenModalShows([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        report = box->text();
        // '&' marks the mnemonic and is stripped before comparing.
        button = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
        box->accept();
    });
    QCOMPARE(startMainWindow(incomplete), nullptr);
    QVERIFY2(report.contains(QStringLiteral("ReadData")), qPrintable(report));
    QCOMPARE(button, QStringLiteral("Aceptar")); // Qt's own button, in Spanish as the message
}

// Qt's own dialogs speak Spanish: the save dialog and the standard buttons.
void MainWindowTest::qtsOwnDialogsSpeakSpanish()
{
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Guardar"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    QFileDialog dialog(nullptr, QStringLiteral("Guardar la traza como VCD"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Ver en:"));
    QCOMPARE(dialog.labelText(QFileDialog::Accept).remove(QLatin1Char('&')), QStringLiteral("Guardar"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject).remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    // No frmPortMain from an earlier test, such as a failed start, may remain as a top-level
    // window beside this test's own.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(top == window_.get() || !qobject_cast<frmPortMain *>(top));
}

int main(int argc, char *argv[])
{
    // Set before QApplication and before any port use, so both this process and the child of
    // startShowsDetectedAddresses, which copies systemEnvironment, use the loopback plug.
    qputenv("VALMIRE_SIM_PLUG", "loopback");
    QApplication app(argc, argv);
    applyClassicLook();
    // Child mode for startShowsDetectedAddresses. It comes after applyClassicLook, so child and
    // parent build the window with the same look.
    if (qEnvironmentVariableIsSet("LPTLAB_TEST_PRINT_ADDRESSES"))
        return printDetectedAddresses();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
