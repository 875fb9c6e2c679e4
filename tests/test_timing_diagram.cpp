// The trace window headless: the time between the two cursors, zoom and pan
// by keyboard and wheel, the span the diagram describes, and the list of
// changes a screen reader reads.
#include "board_link.h"
#include "capture_ring.h"
#include "classic_look.h"
#include "change_list.h"
#include "frm_logic_trace.h"
#include "pin_levels.h"
#include "time_text.h"
#include "timing_diagram.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using valmire::pinBit;

namespace {

constexpr int64_t kStart = 5'000'000'000; // the trace's first change, on the monotonic clock
constexpr uint32_t kIdle = pinBit(1) | pinBit(16) | pinBit(17);

// /STROBE low for 300 ns, 12,3 µs after the data changed to 0x01; then D1 high 2 ms later.
void fillLesson(logic::TraceRecorder &recorder)
{
    recorder.take(kStart, kIdle);
    recorder.take(kStart + 1'000, kIdle | pinBit(2));
    recorder.take(kStart + 13'300, (kIdle & ~pinBit(1)) | pinBit(2));
    recorder.take(kStart + 13'600, kIdle | pinBit(2));
    recorder.take(kStart + 2'013'600, kIdle | pinBit(2) | pinBit(3));
}

struct Window {
    BoardLink link; // attached to nothing: the test fills its trace itself
    frmLogicTrace window{link};
    TimingDiagram &diagram = *window.diagram();
    Window()
    {
        fillLesson(link.trace());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the trace window did not become active");
        diagram.setPaused(true);
    }
    // Plot x of a time, for the mouse.
    QPoint at(int64_t timeNs, int y = 40) const
    {
        const int namesWidth = diagram.width() - diagram.plotWidth() - twipsGap();
        return QPoint(namesWidth + int((timeNs - diagram.viewStartNs()) / diagram.nsPerPixel()), y);
    }
    static int twipsGap() { return 8; } // twips(120)
};

QStringList rows(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data(Qt::AccessibleTextRole).toString();
    return texts;
}

} // namespace

class TestTimingDiagram : public QObject {
    Q_OBJECT
private slots:
    void durations_data();
    void durations();
    void durationsAgainstAResolution_data();
    void durationsAgainstAResolution();
    void cursorsReadTheTimeBetweenTwoEdges();
    void cursorSnapsWithinItsReach_data();
    void cursorSnapsWithinItsReach();
    void cursorsByKeyboardFromTheList();
    void zoomKeepsTheMiddleStill();
    void wheelZoomsAroundTheMouseAndShiftWheelPans();
    void keysPanAndHomeGoesToTheStart();
    void descriptionIsTheVisibleSpan();
    void listReadsEveryChange();
    void listSaysWhereChangesWereLost();
    void savesTheSpanBetweenTheCursors();
    void aBurstTooDenseForLinesIsDrawnAsBars();
    void cursorsFollowWhatTheTraceForgets();
    void liveViewFitsTheProgramsPace();
    void highAndLowApartAtAGlance_data();
    void highAndLowApartAtAGlance();
    void dataPinsAsABusInHex();
    void axisReadsInTheUnitThatFits_data();
    void axisReadsInTheUnitThatFits();
    void fitsAnSvgaScreenWithNothingCutOrOverprinted_data();
    void fitsAnSvgaScreenWithNothingCutOrOverprinted();
};

void TestTimingDiagram::durations_data()
{
    QTest::addColumn<double>("ns");
    QTest::addColumn<QString>("text");
    QTest::newRow("ns") << 300.0 << "300 ns";
    QTest::newRow("µs, one decimal") << 12'300.0 << "12,3 µs";
    QTest::newRow("µs, two decimals") << 1'250.0 << "1,25 µs";
    QTest::newRow("whole µs") << 5'000.0 << "5 µs";
    QTest::newRow("just under a ms") << 999'990.0 << "1 ms";
    QTest::newRow("ms") << 2'012'600.0 << "2,01 ms";
    QTest::newRow("s") << 1.5e9 << "1,5 s";
    QTest::newRow("zero") << 0.0 << "0 ns";
    QTest::newRow("negative") << -12'300.0 << "-12,3 µs";
}

void TestTimingDiagram::durationsAgainstAResolution_data()
{
    QTest::addColumn<double>("ns");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("text");
    QTest::newRow("ticks 100 µs apart, 4,64 s in") << 4'640'100'000.0 << 100'000.0 << "4,6401 s";
    QTest::newRow("a span of 680 µs") << 422'647'000.0 << 68'000.0 << "422,65 ms";
    QTest::newRow("ticks 20 ns apart") << 1'240.0 << 20.0 << "1,24 µs";
    QTest::newRow("the first tick") << 0.0 << 100'000.0 << "0 µs";
    QTest::newRow("whole ns") << 300.0 << 1.0 << "300 ns";
}

void TestTimingDiagram::durationsAgainstAResolution()
{
    QFETCH(double, ns);
    QFETCH(double, resolution);
    QFETCH(QString, text);
    QCOMPARE(durationText(ns, resolution), text);
}

void TestTimingDiagram::durations()
{
    QFETCH(double, ns);
    QFETCH(QString, text);
    QCOMPARE(durationText(ns), text);
}

void TestTimingDiagram::cursorsReadTheTimeBetweenTwoEdges()
{
    Window w;
    w.diagram.setView(kStart, 50); // 50 ns a pixel: the 300 ns pulse is 6 px wide
    // Clicks a few pixels off the edges snap to them.
    QTest::mouseClick(&w.diagram, Qt::LeftButton, {}, w.at(kStart + 13'300) + QPoint(3, 0));
    QTest::mouseClick(&w.diagram, Qt::RightButton, {}, w.at(kStart + 13'600) - QPoint(2, 0));
    QCOMPARE(w.diagram.cursor(TimingDiagram::CursorA), std::optional<int64_t>(kStart + 13'300));
    QCOMPARE(w.diagram.cursor(TimingDiagram::CursorB), std::optional<int64_t>(kStart + 13'600));
    QCOMPARE(w.diagram.cursorSpanNs(), std::optional<int64_t>(300));
    auto *label = w.window.findChild<QLabel *>(QStringLiteral("lblCursors"));
    QCOMPARE(label->text(), QStringLiteral("Cursor A: 13,3 µs. Cursor B: 13,6 µs. De A a B: 300 ns."));
    // Away from any edge, a click sets the cursor where it is.
    QTest::mouseClick(&w.diagram, Qt::RightButton, {}, w.at(kStart + 8'000));
    QCOMPARE(w.diagram.cursorSpanNs(), std::optional<int64_t>(8'000 - 13'300));
}

void TestTimingDiagram::cursorSnapsWithinItsReach_data()
{
    QTest::addColumn<int>("pixels"); // from the edge at 1 µs, where the click falls
    QTest::addColumn<int64_t>("cursor");
    // A click snaps to an edge up to 8 pixels away, the reach, on either side.
    QTest::newRow("on the edge") << 0 << kStart + 1'000;
    QTest::newRow("exactly the reach after") << 8 << kStart + 1'000;
    QTest::newRow("exactly the reach before") << -8 << kStart + 1'000;
    QTest::newRow("a pixel beyond the reach") << 9 << kStart + 1'000 + 9 * 50;
    QTest::newRow("a pixel beyond, before") << -9 << kStart + 1'000 - 9 * 50;
}

void TestTimingDiagram::cursorSnapsWithinItsReach()
{
    QFETCH(int, pixels);
    QFETCH(int64_t, cursor);
    Window w;
    w.diagram.setView(kStart, 50); // the edges nearest the one at 1 µs are 20 and 246 pixels away
    QTest::mouseClick(&w.diagram, Qt::LeftButton, {}, w.at(kStart + 1'000) + QPoint(pixels, 0));
    QCOMPARE(w.diagram.cursor(TimingDiagram::CursorA).value_or(-1), cursor);
}

void TestTimingDiagram::cursorsByKeyboardFromTheList()
{
    Window w;
    w.diagram.setView(kStart - 100, 50); // the first 20 µs or so
    w.window.refreshChanges();
    QListView *list = w.window.changes();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home); // the start of the trace
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down); // /STROBE low
    QTest::keyClick(&w.window, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(w.diagram.cursor(TimingDiagram::CursorA).has_value());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(&w.window, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(w.diagram.cursorSpanNs(), std::optional<int64_t>(300));
    // In the diagram, A and B take the edge nearest the middle.
    w.diagram.setView(kStart + 1'000 - int64_t(w.diagram.plotWidth() / 2 * 10.0), 10);
    w.diagram.setFocus();
    QTest::keyClick(&w.diagram, Qt::Key_B);
    QCOMPARE(w.diagram.cursor(TimingDiagram::CursorB), std::optional<int64_t>(kStart + 1'000));
}

void TestTimingDiagram::zoomKeepsTheMiddleStill()
{
    Window w;
    w.diagram.setView(kStart, 100);
    const int64_t middle = w.diagram.viewStartNs() + int64_t(w.diagram.plotWidth() / 2.0 * 100);
    const int64_t span = w.diagram.viewEndNs() - w.diagram.viewStartNs();
    w.diagram.setFocus();
    QTest::keyClick(&w.diagram, Qt::Key_Plus);
    QCOMPARE(w.diagram.nsPerPixel(), 50.0);
    QVERIFY(std::llabs(w.diagram.viewEndNs() - w.diagram.viewStartNs() - span / 2) <= 50);
    QVERIFY(std::llabs(w.diagram.viewStartNs() + int64_t(w.diagram.plotWidth() / 2.0 * 50) - middle) <= 50);
    QTest::keyClick(&w.diagram, Qt::Key_Minus);
    QTest::keyClick(&w.diagram, Qt::Key_Minus);
    QCOMPARE(w.diagram.nsPerPixel(), 200.0);
    QVERIFY(std::llabs(w.diagram.viewStartNs() + int64_t(w.diagram.plotWidth() / 2.0 * 200) - middle) <= 200);
    // Zoom stops at its limits.
    for (int i = 0; i < 80; ++i)
        QTest::keyClick(&w.diagram, Qt::Key_Plus);
    QCOMPARE(w.diagram.nsPerPixel(), TimingDiagram::kMinNsPerPixel);
}

void TestTimingDiagram::wheelZoomsAroundTheMouseAndShiftWheelPans()
{
    Window w;
    w.diagram.setView(kStart, 100);
    const QPoint mouse = w.at(kStart + 13'300);
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(mouse, w.diagram.mapToGlobal(mouse), {}, QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w.diagram, &event);
    };
    wheel(120, {});
    QCOMPARE(w.diagram.nsPerPixel(), 50.0);
    QVERIFY(std::llabs(w.at(kStart + 13'300).x() - mouse.x()) <= 1); // the time under the mouse stays put
    const int64_t start = w.diagram.viewStartNs();
    wheel(-120, Qt::ShiftModifier);
    QCOMPARE(w.diagram.nsPerPixel(), 50.0);
    QVERIFY(w.diagram.viewStartNs() > start);
}

void TestTimingDiagram::keysPanAndHomeGoesToTheStart()
{
    Window w;
    w.diagram.setView(kStart + 1'000'000, 100);
    w.diagram.setFocus();
    const int64_t span = w.diagram.viewEndNs() - w.diagram.viewStartNs();
    QTest::keyClick(&w.diagram, Qt::Key_PageDown);
    QVERIFY(std::llabs(w.diagram.viewStartNs() - (kStart + 1'000'000 + span)) <= 100);
    QTest::keyClick(&w.diagram, Qt::Key_Left);
    QVERIFY(std::llabs(w.diagram.viewStartNs() - (kStart + 1'000'000 + span - span / 10)) <= 100);
    QTest::keyClick(&w.diagram, Qt::Key_Home);
    QCOMPARE(w.diagram.viewStartNs(), kStart);
    QTest::keyClick(&w.diagram, Qt::Key_0); // the whole trace
    QCOMPARE(w.diagram.viewStartNs(), kStart);
    QVERIFY(w.diagram.viewEndNs() >= kStart + 2'013'600 && w.diagram.viewEndNs() < kStart + 2'200'000);
    QTest::keyClick(&w.diagram, Qt::Key_End); // live again
    QVERIFY(!w.diagram.paused());
    QTest::keyClick(&w.window, Qt::Key_P, Qt::AltModifier); // the Pausa button, pressed as it shows
    QTRY_VERIFY(w.diagram.paused());
    QCOMPARE(w.window.findChild<QPushButton *>(QStringLiteral("cmdPause"))->text(), QStringLiteral("&Continuar"));
}

void TestTimingDiagram::descriptionIsTheVisibleSpan()
{
    Window w;
    QCOMPARE(w.diagram.accessibleName(), QStringLiteral("Diagrama de tiempos"));
    w.diagram.resize(w.diagram.width() - w.diagram.plotWidth() + 400, w.diagram.height()); // a plot 400 px wide
    w.diagram.setView(kStart + 422'647'000, 1'700); // 680 µs
    QCOMPARE(w.diagram.accessibleDescription(),
             QStringLiteral("De 422,65 ms a 423,33 ms desde el comienzo de la traza, en pausa"));
    w.diagram.setView(kStart + 1'000, 10);
    w.diagram.setCursor(TimingDiagram::CursorA, kStart + 13'300);
    w.diagram.setCursor(TimingDiagram::CursorB, kStart + 13'600);
    QVERIFY2(w.diagram.accessibleDescription().endsWith(
                 QStringLiteral("; cursor A en 13,3 µs; cursor B en 13,6 µs; de A a B: 300 ns")),
             qPrintable(w.diagram.accessibleDescription()));
}

void TestTimingDiagram::listReadsEveryChange()
{
    Window w;
    w.diagram.setView(kStart, 10'000); // the whole lesson
    w.window.refreshChanges();
    QCOMPARE(rows(*w.window.changes()->model()),
             (QStringList{"Comienzo de la traza", "Pin 2 D0 alto, 1 µs después del anterior",
                          "Pin 1 /STROBE bajo, 12,3 µs después del anterior",
                          "Pin 1 /STROBE alto, 300 ns después del anterior", "Pin 3 D1 alto, 2 ms después del anterior"}));
    // Only what the diagram shows: from 13 µs, 2 ns a pixel (more than the
    // pulse's 600 ns on any plot wider than 300 pixels, far less than 2 ms).
    QVERIFY(w.diagram.plotWidth() > 300);
    w.diagram.setView(kStart + 13'000, 2);
    w.window.refreshChanges();
    QCOMPARE(rows(*w.window.changes()->model()),
             (QStringList{"Pin 1 /STROBE bajo, 12,3 µs después del anterior", "Pin 1 /STROBE alto, 300 ns después del anterior"}));
}

void TestTimingDiagram::listSaysWhereChangesWereLost()
{
    logic::LogicTrace trace;
    trace.append(100, kIdle);
    trace.append(200, kIdle | pinBit(2) | pinBit(3));
    trace.noteLost(5);
    trace.append(150, kIdle); // time going back: dropped and counted
    trace.append(400, kIdle);
    ChangeListModel model;
    model.showSpan(trace, 0, 1000);
    QCOMPARE(rows(model), (QStringList{"Comienzo de la traza", "Pin 2 D0 alto, Pin 3 D1 alto, 100 ns después del anterior",
                                       "Se perdieron 6 cambios aquí", "Pin 2 D0 bajo, Pin 3 D1 bajo, 200 ns después del anterior"}));
    // A span with no change says how to see them, and is no change to put a cursor on.
    model.showSpan(trace, 500, 1000);
    QCOMPARE(rows(model), QStringList{"Ningún cambio en lo que muestra el diagrama: pulse 0 en el diagrama para ver toda la traza"});
    QVERIFY(!model.index(0, 0).data(ChangeListModel::TimeRole).isValid());
}

void TestTimingDiagram::savesTheSpanBetweenTheCursors()
{
    Window w;
    w.diagram.setCursor(TimingDiagram::CursorB, kStart + 13'000);
    w.diagram.setCursor(TimingDiagram::CursorA, kStart + 14'000);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("span.vcd"));
    QString why;
    QVERIFY2(w.window.saveTo(path, true, &why), qPrintable(why));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY2(text.contains(QLatin1String("from 5000013000 ns to 5000014000 ns")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("$timescale 100 ns $end\n")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("\n#3\n0!\n#6\n1!\n#10\n")));
    QVERIFY(!w.window.saveTo(QStringLiteral("/nonexistent-folder/x.vcd"), false, &why));
    QCOMPARE(why, QStringLiteral("No se puede guardar en «/nonexistent-folder/x.vcd» (No such file or directory)."));
}

void TestTimingDiagram::aBurstTooDenseForLinesIsDrawnAsBars()
{
    logic::TraceRecorder recorder;
    for (int i = 0; i < 100'000; ++i) // D0 toggling every 10 ns: far more changes than pixels
        recorder.take(kStart + 10 * i, kIdle | (i & 1 ? pinBit(2) : 0));
    TimingDiagram diagram(recorder);
    diagram.resize(diagram.minimumSize());
    diagram.setPaused(true);
    diagram.setView(kStart - 5'000, 1'000'000.0 / diagram.plotWidth() * 1.2);
    const QImage image = diagram.grab().toImage();
    const int plotLeft = diagram.width() - diagram.plotWidth() - 8;
    const int x = plotLeft + diagram.plotWidth() / 2;
    // Row 2 (D0) has a bar from its high to its low level; row 3 (D1), low throughout, has none.
    const QColor ink = diagram.palette().text().color();
    QCOMPARE(image.pixelColor(x, diagram.rowTop(1) + diagram.rowHeight() / 2), ink);
    QVERIFY(image.pixelColor(x, diagram.rowTop(2) + diagram.rowHeight() / 2) != ink);
}

// The trace runs over its capacity while the cursors stand on its oldest
// changes: they are taken away, the window says what it forgot, and a span
// whose start it no longer holds is not saved.
void TestTimingDiagram::cursorsFollowWhatTheTraceForgets()
{
    Window w;
    w.diagram.setCursor(TimingDiagram::CursorA, kStart + 1'000);
    w.diagram.setCursor(TimingDiagram::CursorB, kStart + 13'600);
    auto *saveSpan = w.window.findChild<QPushButton *>(QStringLiteral("cmdSaveSpan"));
    QVERIFY(saveSpan->isEnabled());
    const std::size_t total = logic::LogicTrace::kDefaultCapacity + 10;
    for (std::size_t i = 0; i < total; ++i)
        w.link.trace().take(kStart + 3'000'000 + 10 * int64_t(i), kIdle | (i & 1 ? pinBit(4) : 0));
    QTRY_VERIFY(!w.diagram.cursor(TimingDiagram::CursorA) && !w.diagram.cursor(TimingDiagram::CursorB));
    QVERIFY(!saveSpan->isEnabled());
    const QString cursors = w.window.findChild<QLabel *>(QStringLiteral("lblCursors"))->text();
    QCOMPARE(cursors, QStringLiteral("Cursor A: sin poner. Cursor B: sin poner."));
    QTRY_VERIFY2(w.window.findChild<QLabel *>(QStringLiteral("lblRecording"))->text().contains(QStringLiteral("Olvidados los 15 más antiguos")),
                 qPrintable(w.window.findChild<QLabel *>(QStringLiteral("lblRecording"))->text()));

    // A cursor put back on a forgotten moment: nothing is saved.
    w.diagram.setCursor(TimingDiagram::CursorA, kStart + 1'000);
    w.diagram.setCursor(TimingDiagram::CursorB, kStart + 3'100'000);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("span.vcd"));
    QString why;
    QVERIFY(!w.window.saveTo(path, true, &why));
    QVERIFY2(why.startsWith(QLatin1String("La traza ya no guarda el comienzo de ese tramo")), qPrintable(why));
    QVERIFY(!QFile::exists(path));
}

// A program writing a count to the data pins every 100 ms, as it runs: the
// live view shows its edges without a key press, and keeps the student's
// zoom once they zoom.
void TestTimingDiagram::liveViewFitsTheProgramsPace()
{
    logic::TraceRecorder recorder;
    recorder.take(valmire::captureClockNs(), kIdle); // the levels at attach
    QTimer program;
    uint32_t count = 0;
    QObject::connect(&program, &QTimer::timeout, [&] {
        ++count;
        recorder.take(valmire::captureClockNs(), kIdle | (count & 0xFF) << 1);
    });
    TimingDiagram diagram(recorder);
    diagram.resize(800, 420);
    diagram.show();
    program.start(100);
    // At least three edges in view, their usual gap (the median) far enough
    // apart to tell. A busy machine that held the program back a while
    // widens the span until that gap is no longer among the latest.
    auto edgesApart = [&] {
        const int64_t from = diagram.viewStartNs(), to = diagram.viewEndNs();
        const std::vector<int64_t> gaps = recorder.read([&](const logic::LogicTrace &trace) {
            std::vector<int64_t> inView;
            for (std::size_t i = 2; i < trace.records().size(); ++i)
                if (trace.records()[i - 1].timeNs >= from && trace.records()[i].timeNs <= to)
                    inView.push_back(trace.records()[i].timeNs - trace.records()[i - 1].timeNs);
            return inView;
        });
        if (gaps.size() < 2)
            return false;
        std::vector<int64_t> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        return double(sorted[sorted.size() / 2]) / diagram.nsPerPixel() >= 10;
    };
    QTRY_VERIFY_WITH_TIMEOUT(edgesApart(), 10000);
    // The axis in a unit that fits.
    QVERIFY2(diagram.accessibleDescription().contains(QLatin1String(" s ")) || diagram.accessibleDescription().contains(QLatin1String(" ms ")),
             qPrintable(diagram.accessibleDescription()));
    QVERIFY(!diagram.scaleChosen());

    diagram.setFocus();
    const double fitted = diagram.nsPerPixel();
    QTest::keyClick(&diagram, Qt::Key_Plus);
    QCOMPARE(diagram.nsPerPixel(), fitted / 2);
    const int seen = int(count);
    QTRY_VERIFY(int(count) >= seen + 3); // the program goes on, the view stays live
    QCOMPARE(diagram.nsPerPixel(), fitted / 2);
    QVERIFY(!diagram.paused());
}

// D0 high and D1 low in the palette the program uses and in a high-contrast
// one: the middle of a high row stands apart from the middle of a low row.
void TestTimingDiagram::highAndLowApartAtAGlance_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the program's palette") << QApplication::palette();
    QPalette contrast(Qt::white, Qt::black);
    contrast.setColor(QPalette::Base, Qt::black);
    contrast.setColor(QPalette::AlternateBase, QColor(0x20, 0x20, 0x20));
    contrast.setColor(QPalette::Text, Qt::white);
    contrast.setColor(QPalette::Highlight, QColor(0x00, 0xFF, 0xFF));
    QTest::newRow("high contrast") << contrast;
}

void TestTimingDiagram::highAndLowApartAtAGlance()
{
    QFETCH(QPalette, palette);
    logic::TraceRecorder recorder;
    recorder.take(kStart, kIdle | pinBit(2) | pinBit(5));
    TimingDiagram diagram(recorder);
    diagram.setPalette(palette);
    diagram.resize(diagram.minimumSize());
    diagram.setPaused(true);
    diagram.setView(kStart - 1'000, 1'000);
    const QImage image = diagram.grab().toImage();
    const int x = diagram.plotArea().left() + diagram.plotWidth() / 2;
    auto middle = [&](int row) { return image.pixelColor(x, diagram.rowTop(row) + diagram.rowHeight() / 2); };
    // Rows 1 and 4 (D0, D3) high beside rows 2 and 3 (D1, D2) low, one row of each shading.
    for (auto [high, low] : {std::pair{1, 2}, std::pair{4, 3}}) {
        const QColor a = middle(high), b = middle(low);
        const double apart = std::hypot(a.redF() - b.redF(), a.greenF() - b.greenF(), a.blueF() - b.blueF()) / std::sqrt(3.0);
        QVERIFY2(apart >= 0.2, qPrintable(QStringLiteral("row %1 %2 beside row %3 %4").arg(high).arg(middle(high).name()).arg(low).arg(middle(low).name())));
    }
}

// The bus toggle by keyboard: one row for D0-D7 with the byte in hex, said
// in the diagram's description.
void TestTimingDiagram::dataPinsAsABusInHex()
{
    Window w;
    auto *toggle = w.window.findChild<QCheckBox *>(QStringLiteral("chkDataBus"));
    QVERIFY(toggle);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Bus de datos en hexadecimal (D0 a D7)"));
    QCOMPARE(w.diagram.rowCount(), 17);
    QTest::keyClick(&w.window, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(w.diagram.dataBus());
    QCOMPARE(w.diagram.rowCount(), 10);
    QVERIFY2(w.diagram.accessibleDescription().endsWith(QLatin1String("; datos D0 a D7 en una fila, en hexadecimal")),
             qPrintable(w.diagram.accessibleDescription()));
    // Between the rails of the bus row, after D0 went high, the text "01":
    // ink in the middle of the row, none in the middle of the next (nACK's) where it stays put.
    const double scale = 13'300.0 / w.diagram.plotWidth(); // D0 high, then /STROBE low at the plot's right end
    w.diagram.setView(kStart, scale);
    const QImage image = w.diagram.grab().toImage();
    auto inkAcross = [&](int row, int from, int to) {
        int count = 0;
        const int y = w.diagram.rowTop(row) + w.diagram.rowHeight() / 2;
        const double background = image.pixelColor(from, y).lightnessF();
        for (int x = from; x < to; ++x)
            for (int dy = -3; dy <= 3; ++dy)
                count += std::fabs(image.pixelColor(x, y + dy).lightnessF() - background) > 0.35;
        return count;
    };
    const int left = w.diagram.plotArea().left() + int(1'000 / scale) + 10, right = w.diagram.plotArea().left() + int(13'300 / scale) - 10;
    QVERIFY2(inkAcross(1, left, right) > 10, "no value written in the bus row");
    QCOMPARE(inkAcross(2, left, right), 0);
    QTest::keyClick(&w.window, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(!w.diagram.dataBus());
    QVERIFY(!w.diagram.accessibleDescription().contains(QLatin1String("hexadecimal")));
}

// The time axis's labels (the view's start from the trace's start, and the
// time across the plot): a few digits each, and deep in a long trace at a
// fine step the first in full and the others "+100 µs" from it.
void TestTimingDiagram::axisReadsInTheUnitThatFits_data()
{
    QTest::addColumn<qint64>("fromNs");
    QTest::addColumn<qint64>("acrossNs");
    QTest::addColumn<bool>("relative");
    QTest::newRow("the first second") << qint64(0) << qint64(1'000'000'000) << false;
    QTest::newRow("a program's pace, seconds in") << qint64(4'500'000'000) << qint64(1'000'000'000) << false;
    QTest::newRow("the lesson's pulse") << qint64(12'000) << qint64(3'000) << false;
    QTest::newRow("a pulse 5 s in") << qint64(5'022'300'000) << qint64(800'000) << true;
}

void TestTimingDiagram::axisReadsInTheUnitThatFits()
{
    QFETCH(qint64, fromNs);
    QFETCH(qint64, acrossNs);
    QFETCH(bool, relative);
    Window w;
    w.diagram.setView(kStart + fromNs, double(acrossNs) / w.diagram.plotWidth());
    w.diagram.grab();
    QStringList labels;
    for (const auto &[box, text] : w.diagram.drawnLabels())
        if (box.top() > w.diagram.rowTop(w.diagram.rowCount()))
            labels << text;
    qInfo("%s", qPrintable(labels.join(QLatin1String(" | "))));
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(QLatin1String(" | "))));
    auto digits = [](const QString &text) { return text.count(QRegularExpression(QStringLiteral("\\d"))); };
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const bool full = !relative || i == 0;
        QVERIFY2(full ? !labels[i].startsWith(QLatin1Char('+')) : labels[i].startsWith(QLatin1Char('+')),
                 qPrintable(labels.join(QLatin1String(" | "))));
        QVERIFY2(!full || !relative ? digits(labels[i]) <= 4 : true, qPrintable(labels.join(QLatin1String(" | "))));
    }
}

// The window on an 800x600 screen under a window manager whose title bar is
// tall (kwin's: 560 px of client height left): its minimum size fits, no two
// named controls overlap, every tick label and cursor name lies whole inside
// the plot, the status line wrapped at that width included.
void TestTimingDiagram::fitsAnSvgaScreenWithNothingCutOrOverprinted_data()
{
    QTest::addColumn<bool>("bus");
    QTest::newRow("a row per pin") << false;
    QTest::newRow("the data pins as a bus") << true;
}

void TestTimingDiagram::fitsAnSvgaScreenWithNothingCutOrOverprinted()
{
    QFETCH(bool, bus);
    const QSize room(800 - 2 * 5, 600 - 42 - 5); // metacity's frame, the tallest of those students use
    Window w;
    w.window.findChild<QCheckBox *>(QStringLiteral("chkDataBus"))->setChecked(bus);
    w.window.resize(room);
    QCoreApplication::processEvents();
    QTRY_COMPARE(w.window.size(), room);
    const QSize least = w.window.minimumSizeHint().expandedTo(w.window.minimumSize());
    qInfo("the window needs at least %dx%d", least.width(), least.height());
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(QStringLiteral("needs %1x%2").arg(least.width()).arg(least.height())));
    // Cursors at the plot's right end and near its start, a label's width apart at most.
    w.diagram.setView(kStart - 500, 13'800.0 / w.diagram.plotWidth());
    w.diagram.setCursor(TimingDiagram::CursorA, kStart + 13'300);
    w.diagram.setCursor(TimingDiagram::CursorB, w.diagram.viewEndNs());
    QCoreApplication::processEvents();

    QList<QWidget *> named;
    for (QWidget *child : w.window.findChildren<QWidget *>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")) && child->isVisible()
            && child->parentWidget() == &w.window)
            named << child;
    QVERIFY(named.size() >= 9);
    for (QWidget *a : named) {
        QVERIFY2(w.window.rect().contains(a->geometry()), qPrintable(a->objectName()));
        for (QWidget *b : named)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(QStringLiteral("%1 over %2").arg(a->objectName(), b->objectName())));
    }
    // The labels of the frame drawn now, at this size.
    w.diagram.grab();
    QVERIFY(w.diagram.drawnLabels().size() >= 5);
    const QRect plot = w.diagram.plotArea();
    for (const auto &[label, text] : w.diagram.drawnLabels())
        QVERIFY2(plot.contains(label), qPrintable(QStringLiteral("%9 at %1,%2 %3x%4 outside the plot %5,%6 %7x%8")
                                                      .arg(label.x()).arg(label.y()).arg(label.width()).arg(label.height())
                                                      .arg(plot.x()).arg(plot.y()).arg(plot.width()).arg(plot.height()).arg(text)));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyClassicLook(); // the program's own fonts and palette, as sizes depend on them
    TestTimingDiagram test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_timing_diagram.moc"
