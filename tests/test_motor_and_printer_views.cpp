// The stepper motor's and the printer's views on the lab board's window,
// driven through the real library loaded in the same process: what each
// shows and says to a screen reader, the printer's paper-out switch reaching
// the status register, and its page saved as UTF-8. With LPTLAB_SHOTS set,
// the board is saved there as an image with each part plugged in.
#include "board_answers.h"
#include "frm_lab_board.h"
#include "part_view.h"
#include "printer_view.h"
#include "test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
constexpr int16_t kData = 0x378, kStatus = 0x379, kControl = 0x37A;
constexpr int kBoardWaitMs = 30000;
constexpr int kBusy = 0x80, kAck = 0x40, kPaperEnd = 0x20, kSelect = 0x10, kError = 0x08; // status bits
} // namespace

class MotorAndPrinterViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { board_.reset(); }
    void stepperShowsItsShaft();
    void printerShowsItsPage();

private:
    template <class T> T *part(const char *name) { return board_->findChild<T *>(QLatin1String(name)); }
    void shot(const QString &name);
    // Sends a byte with the whole handshake, as print_text does.
    void print(uint8_t byte);
    QTemporaryDir runtime_;
    std::unique_ptr<frmLabBoard> board_;
};

void MotorAndPrinterViewsTest::initTestCase()
{
    useSimulatedPortIn(runtime_);
    board_ = std::make_unique<frmLabBoard>();
    board_->show();
    QVERIFY(boardAnswers(0x378));
    realPort().writeData(kControl, 0xCC);
    realPort().writeData(kData, 0x00);
}

void MotorAndPrinterViewsTest::shot(const QString &name)
{
    const QString folder = qEnvironmentVariable("LPTLAB_SHOTS");
    // The whole board, also where the screen is too small for it and it scrolls.
    const auto *scroll = board_->findChild<QScrollArea *>(QStringLiteral("scrollContents"));
    QWidget *whole = scroll ? scroll->widget() : board_.get();
    if (!folder.isEmpty())
        QVERIFY(whole->grab().save(folder + QStringLiteral("/board_") + name));
}

void MotorAndPrinterViewsTest::stepperShowsItsShaft()
{
    board_->choosePlug(valmire::SimulatedPlug::StepperMotor);
    auto *view = part<PartView>("partStepperMotor");
    QVERIFY(view && view->isVisible());
    static const int kHalf[8] = {0x01, 0x03, 0x02, 0x06, 0x04, 0x0C, 0x08, 0x09};
    realPort().writeData(kData, kHalf[0]);
    QThread::msleep(2);
    for (int i = 1; i <= 512 + 3; ++i) { // an eighth of a turn, and three half steps more
        realPort().writeData(kData, static_cast<int16_t>(kHalf[i % 8]));
        QThread::usleep(2000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(),
                              QStringLiteral("Eje a 45,3 grados; 515 pasos a la derecha, 0 a la izquierda"), kBoardWaitMs);
    QCOMPARE(part<QLabel>("lblNotices6")->text(), QStringLiteral("Sin avisos."));
    shot(QStringLiteral("stepper_motor.png"));

    // A phase skipped: the coils jump to the opposite ones.
    realPort().writeData(kData, kHalf[(515 + 4) % 8]);
    QTRY_VERIFY_WITH_TIMEOUT(view->accessibleDescription().endsWith(QStringLiteral("vibra sin girar: la secuencia se saltó una fase")),
                             kBoardWaitMs);
    QVERIFY(part<QLabel>("lblNotices6")->text().contains(QStringLiteral("El motor vibra sin girar")));
    shot(QStringLiteral("stepper_motor_jitter.png"));
    realPort().writeData(kData, 0);
}

void MotorAndPrinterViewsTest::print(uint8_t byte)
{
    QDeadlineTimer deadline(kBoardWaitMs);
    while (!(realPort().readData(kStatus) & kBusy))
        QVERIFY(!deadline.hasExpired());
    realPort().writeData(kData, byte);
    realPort().writeData(kControl, 0xCD); // /STROBE low
    realPort().writeData(kControl, 0xCC);
    // BUSY at once, from the library's own view of the printer.
    QVERIFY(!(realPort().readData(kStatus) & kBusy));
}

void MotorAndPrinterViewsTest::printerShowsItsPage()
{
    board_->choosePlug(valmire::SimulatedPlug::Printer);
    auto *view = part<PartView>("partPrinter");
    QVERIFY(view && view->isVisible());
    QCOMPARE(realPort().readData(kStatus) & 0xF8, kAck | kSelect | kError | kBusy); // ready: BUSY low (bit 7 at 1)
    for (const char c : QByteArray("Hola, mundo\r\nA\xf1o \xf1" "and\xfa\r\n")) {
        print(static_cast<uint8_t>(c));
        if (QTest::currentTestFailed())
            return;
    }
    auto *paper = part<QPlainTextEdit>("txtPrinterPaper");
    QTRY_COMPARE_WITH_TIMEOUT(paper->toPlainText(), QStringLiteral("Hola, mundo\nAño ñandú"), kBoardWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(),
                              QStringLiteral("Última línea: «Año ñandú»; página 1; lista (BUSY bajo)"), kBoardWaitMs);
    QCOMPARE(part<QLabel>("lblPrinterPage")->text(), QStringLiteral("Página 1:"));
    QCOMPARE(part<QLabel>("lblNotices7")->text(), QStringLiteral("Sin avisos."));
    shot(QStringLiteral("printer.png"));

    // Saved as UTF-8, one line a line.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pagina.txt"));
    auto *printerView = qobject_cast<PrinterView *>(view);
    QVERIFY(printerView && printerView->savePage(path, nullptr));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("Hola, mundo\nAño ñandú\n"));

    // Out of paper: PE and BUSY high, /ERROR low, and a byte strobed regardless is lost.
    part<QCheckBox>("chkPaperOut")->setChecked(true);
    QCOMPARE(realPort().readData(kStatus) & 0xF8, kAck | kSelect | kPaperEnd);
    // The board's printer takes the switch in as it catches up (within a millisecond).
    QTRY_VERIFY_WITH_TIMEOUT(view->accessibleDescription().contains(QStringLiteral("sin papel")), kBoardWaitMs);
    realPort().writeData(kData, 'X');
    realPort().writeData(kControl, 0xCD);
    realPort().writeData(kControl, 0xCC);
    QTRY_COMPARE_WITH_TIMEOUT(part<QLabel>("lblNotices7")->text(),
                              QStringLiteral("Avisos (1): Byte 0x58 («X») perdido: la impresora no tiene papel (PE alto)."),
                              kBoardWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(part<QLabel>("lblPrinterPins")->text().startsWith(QStringLiteral("BUSY alto · /ACK alto · PE alto")),
                             kBoardWaitMs);
    shot(QStringLiteral("printer_paper_out.png"));
    part<QCheckBox>("chkPaperOut")->setChecked(false);
    QCOMPARE(realPort().readData(kStatus) & 0xF8, kAck | kSelect | kError | kBusy);
}

QTEST_MAIN(MotorAndPrinterViewsTest)
#include "test_motor_and_printer_views.moc"
