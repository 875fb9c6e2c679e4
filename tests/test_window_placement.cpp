// Where the lab board opens beside the main window's centred place: against
// its left side where the board fits there whole, otherwise at the screen's
// left edge, and never off the screen where it fits on it; and, in full or
// compact form, clear of lptlab or of what a student uses on it.
#include "beside_lptlab.h"
#include "main_window_size.h"
#include "window_placement.h"

#include <QTest>

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void besideOnTheLeft_data();
    void besideOnTheLeft();
    void besideLptlab_data();
    void besideLptlab();
};

void WindowPlacementTest::besideOnTheLeft_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("placed");
    // lptlab's window with its frame (400 x 320) centred on each screen.
    QTest::newRow("1920x1080: beside it, centred on it") << QRect(0, 0, 1920, 1080) << QRect(760, 380, 400, 320)
                                                        << QSize(580, 600) << QRect(180, 240, 580, 600);
    QTest::newRow("1024x768: at the left edge") << QRect(0, 0, 1024, 768) << QRect(312, 224, 400, 320)
                                               << QSize(580, 600) << QRect(0, 84, 580, 600);
    QTest::newRow("800x600: on the screen, not centred off it") << QRect(0, 0, 800, 600) << QRect(200, 140, 400, 320)
                                                               << QSize(580, 600) << QRect(0, 0, 580, 600);
    QTest::newRow("a panel on the left and at the top") << QRect(40, 30, 984, 738) << QRect(332, 239, 400, 320)
                                                       << QSize(580, 700) << QRect(40, 49, 580, 700);
    QTest::newRow("taller than the screen: its top on it") << QRect(0, 0, 1024, 600) << QRect(312, 140, 400, 320)
                                                          << QSize(580, 700) << QRect(0, 0, 580, 700);
}

void WindowPlacementTest::besideOnTheLeft()
{
    QFETCH(QRect, area);
    QFETCH(QRect, keepClear);
    QFETCH(QSize, outer);
    QFETCH(QRect, placed);
    QCOMPARE(::besideOnTheLeft(outer, keepClear, area), placed);
}

namespace {
// The board's forms at x1 (own sizes), and the prompt's own size.
const QSize kFull(574, 590), kCompact(298, 596), kPrompt(411, 92);
enum Clear { OfLptlab, OfControlsAndPrompt, OfControls };
} // namespace

void WindowPlacementTest::besideLptlab_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<qsizetype>("form"); // 0 full, 1 compact, -1 either
    QTest::addColumn<int>("clear");
    QTest::addColumn<bool>("whole"); // the form shown whole, with no scrolling
    const QMargins openbox(1, 20, 1, 5), kwin(0, 41, 0, 0);
    QTest::newRow("1920x1080: the full board beside") << QRect(0, 0, 1920, 1080) << openbox << qsizetype(0)
                                                    << int(OfLptlab) << true;
    QTest::newRow("1366x768: compact beside") << QRect(0, 0, 1366, 768) << openbox << qsizetype(1) << int(OfLptlab)
                                             << true;
    QTest::newRow("1024x768: compact beside") << QRect(0, 0, 1024, 768) << openbox << qsizetype(1) << int(OfLptlab)
                                             << true;
    QTest::newRow("1024x768, a tall title bar: compact beside") << QRect(0, 0, 1024, 768) << kwin << qsizetype(1)
                                                               << int(OfLptlab) << true;
    QTest::newRow("800x600: clear of the controls and the prompt")
        << QRect(0, 0, 800, 600) << openbox << qsizetype(0) << int(OfControlsAndPrompt) << false;
    QTest::newRow("1024x768 at 1.5: clear of the controls and the prompt")
        << QRect(0, 0, 683, 512) << QMargins(1, 14, 1, 3) << qsizetype(0) << int(OfControlsAndPrompt) << false;
    QTest::newRow("800x600 at 1.5, a tall title bar: clear of the controls")
        << QRect(0, 0, 533, 400) << QMargins(0, 27, 0, 0) << qsizetype(-1) << int(OfControls) << false;
}

void WindowPlacementTest::besideLptlab()
{
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(qsizetype, form);
    QFETCH(int, clear);
    QFETCH(bool, whole);
    const PlaceBeside place = ::besideLptlab({kFull, kCompact}, frame, area, kPrompt, 16);
    if (form >= 0)
        QCOMPARE(place.form, form);
    QVERIFY2(area.contains(place.outer), qPrintable(QStringLiteral("at %1,%2 %3x%4").arg(place.outer.x())
                                                       .arg(place.outer.y()).arg(place.outer.width())
                                                       .arg(place.outer.height())));
    QCOMPARE(place.outer.size() == (place.form == 0 ? kFull : kCompact).grownBy(frame), whole);
    const QRect lptlab = centredOuter(mainWindowSize(), frame, area);
    const QPoint own = lptlab.topLeft() + QPoint(frame.left(), frame.top());
    QVERIFY(!place.outer.intersects(mainWindowReadWriteButtons().translated(own)));
    QVERIFY(!place.outer.intersects(mainWindowValueBoxes().translated(own)));
    if (clear == OfLptlab)
        QVERIFY(!place.outer.intersects(lptlab));
    if (clear == OfControlsAndPrompt) {
        // The prompt as Qt puts it, a little above the middle of lptlab.
        const QSize prompt = kPrompt.grownBy(frame);
        const QRect shown(lptlab.center() - QPoint(prompt.width() / 2, prompt.height() * 3 / 4), prompt);
        QVERIFY(!place.outer.intersects(shown));
    }
}

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
