// The options dialog over a main window on the real library's simulated port
// (base 0x378, loopback plug), and over the call-recording fake where reads
// must be counted.
#include "status_bits_page.h"
#include "classic_look.h"
#include "frm_options.h"
#include "frm_port_main.h"
#include "register_addresses.h"
#include "test_support.h"
#include "twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// Reads the window's properties rather than its labels, because the labels only change when the
// window is activated again. For base 0x378 it gives {"378", "37A", "379"}.
QStringList addresses(const frmPortMain &window)
{
    return {HexText(window.LPTPortAddress()), HexText(window.ControlAddress()), HexText(window.StatusAddress())};
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingSelectsAndAppliesTheBase_data();
    void openingSelectsAndAppliesTheBase();
    void choiceSurvivesCancelAndReopening();
    void applyReappliesTheChosenBase();
    void registersAreReadOnceAfterTheSelection();
    void controlPageShowsBitsZeroToFive_data();
    void controlPageShowsBitsZeroToFive();
    void statusPageShowsBinary_data();
    void statusPageShowsBinary();
    void tabsSwitchPages();
    void ctrlTabSwitchesTabs();
    void escapeClosesTheDialog();
    void closingTheMainWindowEndsTheProgram();

private:
    frmOptions *open(PortLibrary &port = realPort());

    std::unique_ptr<frmPortMain> window_;
    // Becomes null when the dialog is deleted, which the tests poll for after Cancel, Escape or
    // closing the main window.
    QPointer<frmOptions> dialog_;
};

void OptionsDialogTest::init()
{
    // These statics persist across test functions. choiceSurvivesCancelAndReopening shows that a
    // reopened dialog takes its choice from them.
    frmOptions::SelectedBase = 0; // as at program start
    frmOptions::BaseIndex = 0;
}

void OptionsDialogTest::cleanup()
{
    // The dialog has no parent widget, so it is deleted here explicitly. Deleting null, after it
    // closed itself, does nothing.
    delete dialog_;
    window_.reset();
}

// A window is built and shown only if the test has none yet, so windows set up by a test are kept.
// Clicking Options opens the dialog, or brings the open one forward.
frmOptions *OptionsDialogTest::open(PortLibrary &port)
{
    if (!window_) {
        window_ = std::make_unique<frmPortMain>(port);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->show();
    }
    QTest::mouseClick(window_->findChild<QPushButton *>("option"), Qt::LeftButton);
    dialog_ = window_->optionsDialog();
    return dialog_;
}

// A base found in the list selects its entry. The "no port" base 0 and a base not in the list
// select "0x378". All three addresses are then applied from the entry shown.
void OptionsDialogTest::openingSelectsAndAppliesTheBase_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("applied");
    QTest::newRow("0x378") << 0x378 << "0x378" << QStringList{"378", "37A", "379"};
    QTest::newRow("0x278") << 0x278 << "0x278" << QStringList{"278", "27A", "279"};
    QTest::newRow("0x3BC") << 0x3BC << "0x3BC" << QStringList{"3BC", "3BE", "3BD"};
    QTest::newRow("no port") << 0 << "0x378" << QStringList{"378", "37A", "379"};
    QTest::newRow("PCIe card") << -12272 << "0x378" << QStringList{"378", "37A", "379"};
}

void OptionsDialogTest::openingSelectsAndAppliesTheBase()
{
    QFETCH(int, base);
    QFETCH(QString, entry);
    QFETCH(QStringList, applied);
    window_ = std::make_unique<frmPortMain>(realPort());
    window_->setLPTPortAddress(static_cast<int16_t>(base));
    window_->setControlAddress(0); // stale: the dialog must apply all three
    window_->setStatusAddress(0);

    frmOptions *dialog = open();
    QCOMPARE(dialog->findChild<QComboBox *>("cmboBaseAddr")->currentText(), entry);
    QCOMPARE(addresses(*window_), applied);
}

// Picking an entry applies the addresses at once, Cancel does not undo them, and the labels change
// only on reactivation. Reading at 0x278 returns "FF" because the simulated port sits at 0x378.
void OptionsDialogTest::choiceSurvivesCancelAndReopening()
{
    frmOptions *dialog = open();
    auto *list = dialog->findChild<QComboBox *>("cmboBaseAddr");
    QCOMPARE(list->currentText(), QStringLiteral("0x378"));
    QTest::keyClick(list, Qt::Key_Down); // the student picks the next entry
    QCOMPARE(list->currentText(), QStringLiteral("0x278"));
    QCOMPARE(addresses(*window_), QStringList({"278", "27A", "279"})); // at once
    // The main window shows them only when it is active again.
    QCOMPARE(window_->findChild<QLabel *>("lblLPTAddress")->text(), QStringLiteral("378"));

    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    QTRY_VERIFY(!dialog_); // closed and gone
    QCOMPARE(addresses(*window_), QStringList({"278", "27A", "279"})); // Cancel undoes nothing

    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(window_->findChild<QLabel *>("lblLPTAddress")->text(), QStringLiteral("278"));
    QCOMPARE(window_->findChild<QLabel *>("lblCntrlAddress")->text(), QStringLiteral("27A"));
    QCOMPARE(window_->findChild<QLabel *>("lblSatusAddress")->text(), QStringLiteral("279"));
    // It reads there: nothing answers at 0x278 on a port at 0x378.
    QTest::mouseClick(window_->findChild<QPushButton *>("cmdReadData"), Qt::LeftButton);
    QCOMPARE(window_->findChild<QLabel *>("lptdatabyte")->text(), QStringLiteral("FF"));

    dialog = open();
    // The reopened dialog selects the earlier choice kept in the statics, not the port's base.
    QCOMPARE(dialog->findChild<QComboBox *>("cmboBaseAddr")->currentText(), QStringLiteral("0x278"));
}

// Apply sets all three addresses from the list's current entry, overwriting a base set directly,
// and stores that base in SelectedBase.
void OptionsDialogTest::applyReappliesTheChosenBase()
{
    frmOptions *dialog = open();
    window_->setLPTPortAddress(0x3BC);
    window_->setControlAddress(0);
    window_->setStatusAddress(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdApply"), Qt::LeftButton);
    QCOMPARE(addresses(*window_), QStringList({"378", "37A", "379"}));
    QCOMPARE(frmOptions::SelectedBase, int16_t(0x378));
}

// Control and then status are read once, at opening, at the base just selected. Choosing another
// entry, Apply and switching tabs add no calls. Reopening reads again at the new choice, 27A then
// 279.
void OptionsDialogTest::registersAreReadOnceAfterTheSelection()
{
    static CallLog fake;
    fake.clear();
    window_ = std::make_unique<frmPortMain>(fake.port);
    window_->setLPTPortAddress(0); // no port detected: the dialog selects 0x378 first
    fake.clear();

    frmOptions *dialog = open(fake.port);
    QCOMPARE(fake.calls(), QStringLiteral("r 37A;r 379;"));
    // Another choice, Apply, and the tabs read nothing more.
    QTest::keyClick(dialog->findChild<QComboBox *>("cmboBaseAddr"), Qt::Key_Down);
    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdApply"), Qt::LeftButton);
    dialog->findChild<QTabBar *>("tbsOptions")->setCurrentIndex(2);
    QCOMPARE(fake.calls(), QStringLiteral("r 37A;r 379;"));
    QCOMPARE(dialog->findChild<QLabel *>("lblStatusByte")->text(), QStringLiteral("1011010")); // 0x5A

    dialog->close();
    QTRY_VERIFY(!dialog_);
    open(fake.port);
    QCOMPARE(fake.calls(), QStringLiteral("r 37A;r 379;r 27A;r 279;"));
}

// checked lists boxes 5 down to 0. Bits 6 and 7 have no box, so 0xC0 leaves all six unchecked, and
// 0x21 checks boxes 5 and 0.
void OptionsDialogTest::controlPageShowsBitsZeroToFive_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("checked"); // boxes 5..0
    QTest::newRow("0x3F") << 0x3F << "111111";
    QTest::newRow("0xC0") << 0xC0 << "000000";
    QTest::newRow("0x04") << 0x04 << "000100";
    QTest::newRow("0x21") << 0x21 << "100001";
}

void OptionsDialogTest::controlPageShowsBitsZeroToFive()
{
    QFETCH(int, control);
    QFETCH(QString, checked);
    // Written before opening because the dialog reads control at opening. The value is set back to
    // 0x0C at the end for later tests.
    realPort().writeData(0x37A, static_cast<int16_t>(control));
    frmOptions *dialog = open();
    // Choosing another base keeps what was read at opening.
    QTest::keyClick(dialog->findChild<QComboBox *>("cmboBaseAddr"), Qt::Key_Down);
    QString shown;
    for (int bit = 5; bit >= 0; --bit) {
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("chkcntrl(%1)").arg(bit));
        shown += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        // Tab reaches it, but neither a click nor Space changes it.
        QVERIFY(box->focusPolicy() & Qt::TabFocus);
        const bool before = box->isChecked();
        box->click();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->isChecked(), before);
    }
    QCOMPARE(shown, checked);
    realPort().writeData(0x37A, 0x0C);
}

// BinaryText prints no leading zeros, so 0x78 gives "1111000". Zero and negative values give an
// empty string.
void OptionsDialogTest::statusPageShowsBinary_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("binary");
    QTest::newRow("0x78") << 0x78 << "1111000";
    QTest::newRow("0xFF") << 0xFF << "11111111";
    QTest::newRow("0x80") << 0x80 << "10000000";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("negative") << -5 << "";
}

void OptionsDialogTest::statusPageShowsBinary()
{
    QFETCH(int, status);
    QFETCH(QString, binary);
    QCOMPARE(BinaryText(static_cast<int16_t>(status)), binary);
}

void OptionsDialogTest::tabsSwitchPages()
{
    frmOptions *dialog = open();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *tabs = dialog->findChild<QTabBar *>("tbsOptions");
    QGroupBox *pages[3];
    for (int i = 0; i < 3; ++i)
        pages[i] = dialog->findChild<QGroupBox *>(QStringLiteral("frameOptions(%1)").arg(i));
    QCOMPARE(tabs->currentIndex(), 0);
    // Before any click, page 0 sits at its designed place. After a click the chosen page moves to
    // x = 225 twips, and the others move off to x = -20000 twips at the same top.
    QCOMPARE(pages[0]->pos(), twipsPoint(480, 720)); // as designed, at first
    QVERIFY(pages[0]->isVisible() && !pages[1]->isVisible() && !pages[2]->isVisible());

    for (int tab : {1, 2, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        for (int i = 0; i < 3; ++i) {
            const int top = i == 0 ? twips(720) : twips(480);
            const QPoint expected = i == tab ? QPoint(twips(225), top) : QPoint(twips(-20000), top);
            QCOMPARE(pages[i]->pos(), expected);
            QCOMPARE(pages[i]->isVisible(), i == tab);
        }
    }
}

void OptionsDialogTest::ctrlTabSwitchesTabs()
{
    frmOptions *dialog = open();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *tabs = dialog->findChild<QTabBar *>("tbsOptions");
    // From wherever the focus is, and the strip takes the focus.
    dialog->findChild<QPushButton *>("cmdOK")->setFocus();
    QString visited;
    // Three presses of Ctrl+Tab go 1, 2, then wrap to 0. Two presses of Ctrl+Shift+Backtab go back
    // through 2 and 1, giving "12021".
    for (auto modifiers : {Qt::ControlModifier, Qt::ControlModifier, Qt::ControlModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        visited += QString::number(tabs->currentIndex());
        QVERIFY(tabs->hasFocus());
    }
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        visited += QString::number(tabs->currentIndex());
    }
    QCOMPARE(visited, QStringLiteral("12021"));
    QVERIFY(dialog->findChild<QGroupBox *>("frameOptions(1)")->isVisible());
}

void OptionsDialogTest::escapeClosesTheDialog()
{
    frmOptions *dialog = open();
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape closes the dialog, and closing deletes it, so dialog_ becomes null.
    QTRY_VERIFY(!dialog_);
}

void OptionsDialogTest::closingTheMainWindowEndsTheProgram()
{
    open();
    // Closing the main window also destroys the parentless options dialog, and afterwards no
    // top-level window may still be visible.
    window_->close();
    QTRY_VERIFY(!dialog_);
    // No window is left, so the application's event loop ends.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
}

int main(int argc, char *argv[])
{
    // Set before QApplication, so every port the tests open uses the loopback plug.
    qputenv("VALMIRE_SIM_PLUG", "loopback");
    QApplication app(argc, argv);
    applyClassicLook();
    OptionsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_options_dialog.moc"
