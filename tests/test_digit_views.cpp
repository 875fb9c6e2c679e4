// The seven-segment parts on the lab board's window, driven through the real
// library loaded in the same process (as a student's program drives them):
// the drawing lights the segments the part shows, the view's accessible
// description says it, a correct program gets no notice, and each view
// fits in the room the LED board takes. With LPTLAB_SHOTS set, each view is
// saved there as a PNG while it shows a number.
#include "board_answers.h"
#include "frm_lab_board.h"
#include "multiplexed_digits_view.h"
#include "seven_segment_view.h"
#include "test_support.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
constexpr int16_t kData = 0x378, kControl = 0x37A;
// A write reaches the window through the board's own thread; a loaded
// machine can hold it back for seconds.
constexpr int kBoardWaitMs = 30000;
constexpr uint8_t kAllOff = 0x0B;
constexpr uint8_t kDigitOn[4] = {0x0A, 0x09, 0x0F, 0x03};
constexpr uint8_t kOneTwoThreeFour[4] = {0x06, 0x5B, 0x4F, 0x66};

// Multiplexes 1234 as show_number does (off, segments, on; 3 ms a digit)
// on a thread of its own while the window runs.
class Multiplexer {
public:
    Multiplexer()
        : thread_([this] {
              auto wake = std::chrono::steady_clock::now();
              while (!stop_)
                  for (int digit = 0; digit < 4; ++digit) {
                      realPort().writeData(kControl, kAllOff);
                      realPort().writeData(kData, kOneTwoThreeFour[digit]);
                      realPort().writeData(kControl, kDigitOn[digit]);
                      wake += std::chrono::milliseconds(3);
                      std::this_thread::sleep_until(wake);
                  }
              realPort().writeData(kControl, kAllOff);
          })
    {
    }
    ~Multiplexer()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The part's page (its view and notices, whole) and the board around it
// (as much as the screen shows).
void saveShot(QWidget *board, const char *page, const QString &name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("LPTLAB_SHOTS"));
    if (folder.isEmpty())
        return;
    QVERIFY(board->findChild<QWidget *>(QLatin1String(page))->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    QVERIFY(board->grab().save(folder + QLatin1Char('/') + name + QStringLiteral("_board.png")));
}
} // namespace

class DigitViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewsFitInTheLedBoardsRoom();
    void oneDigitShowsTheWrittenSegments();
    void fourDigitsShowTheScannedNumber();

private:
    template <class T> T *part(const char *name) { return board_->findChild<T *>(QLatin1String(name)); }
    QTemporaryDir runtime_;
    std::unique_ptr<frmLabBoard> board_;
};

void DigitViewsTest::initTestCase()
{
    useSimulatedPortIn(runtime_);
    board_ = std::make_unique<frmLabBoard>();
    board_->show();
    QVERIFY(boardAnswers(0x378));
}

void DigitViewsTest::cleanupTestCase() { board_.reset(); }

void DigitViewsTest::viewsFitInTheLedBoardsRoom()
{
    const QSize room = part<QWidget>("pageLedBoard")->sizeHint();
    for (const char *page : {"pagepartSevenSegment", "pagepartFourDigits"}) {
        const QSize needs = part<QWidget>(page)->minimumSizeHint();
        QVERIFY2(needs.width() <= room.width() && needs.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 needs %2×%3, the LED board takes %4×%5")
                                .arg(QLatin1String(page)).arg(needs.width()).arg(needs.height())
                                .arg(room.width()).arg(room.height())));
    }
}

void DigitViewsTest::oneDigitShowsTheWrittenSegments()
{
    board_->choosePlug(valmire::SimulatedPlug::SevenSegment);
    realPort().writeData(kData, 0x07 | 0x80); // 7 and the point
    auto *view = part<SevenSegmentView>("partSevenSegment");
    QVERIFY(view->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(), QStringLiteral("Muestra el 7 con el punto"), kBoardWaitMs);
    // Once the 7 has been lit for the eye's persistence, fully.
    QTRY_COMPARE_WITH_TIMEOUT(view->glow()[0], 1.0, kBoardWaitMs);
    const std::array<double, 8> lit{1, 1, 1, 0, 0, 0, 0, 1}; // a b c, the point
    QCOMPARE(view->glow(), lit);
    QCOMPARE(part<QLabel>("lblNotices3")->text(), QStringLiteral("Sin avisos."));
    saveShot(board_.get(), "pagepartSevenSegment", QStringLiteral("seven_segment_digit"));
    realPort().writeData(kData, 0x00);
    QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(), QStringLiteral("Apagado"), kBoardWaitMs);
}

void DigitViewsTest::fourDigitsShowTheScannedNumber()
{
    board_->choosePlug(valmire::SimulatedPlug::FourDigits);
    auto *view = part<MultiplexedDigitsView>("partFourDigits");
    QVERIFY(view->isVisible());
    {
        Multiplexer scanning;
        QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(), QStringLiteral("Muestra 1234"), kBoardWaitMs);
        // Digit 1 shows 1 (b and c), digit 4 shows 4 (b, c, f, g), lit by turns.
        const auto &glow = view->glow();
        QVERIFY2(glow[0][1] > 0.5 && glow[0][2] > 0.5 && glow[0][0] == 0, "digit 1's b and c lit, a dark");
        QVERIFY2(glow[3][5] > 0.5 && glow[3][6] > 0.5 && glow[3][3] == 0, "digit 4's f and g lit, d dark");
        saveShot(board_.get(), "pagepartFourDigits", QStringLiteral("four_digits"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(view->accessibleDescription(), QStringLiteral("Apagado"), kBoardWaitMs);
    QCOMPARE(part<QLabel>("lblNotices4")->text(), QStringLiteral("Sin avisos."));
}

QTEST_MAIN(DigitViewsTest)
#include "test_digit_views.moc"
