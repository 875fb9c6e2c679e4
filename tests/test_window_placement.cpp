// Where the lab board opens beside the main window's centred place: against
// its left side where the board fits there whole, otherwise at the screen's
// left edge, and never off the screen where it fits on it.
#include "window_placement.h"

#include <QTest>

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void besideOnTheLeft_data();
    void besideOnTheLeft();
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

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
