// Every drawn line and rectangle edge of both windows is whole at the scale
// factor the test runs at (QT_SCALE_FACTOR, set per run by CTest): along
// its length, every screen pixel row (or column) has a dark pixel where the
// line lies. A line one pixel wide must not fall between screen pixels.
#include "drawn_shapes.h"
#include "frm_options.h"
#include "frm_port_main.h"
#include "test_support.h"

#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

bool dark(QRgb pixel) { return qGray(pixel) < 64; }

struct Segment {
    QString name;
    QPoint from;
    QPoint to;
};

// The lines and the four edges of each rectangle drawn on `widget`.
QList<Segment> segmentsOf(const QWidget *widget)
{
    QList<Segment> segments;
    for (const DrawnLine *line : widget->findChildren<DrawnLine *>(Qt::FindDirectChildrenOnly))
        segments.append({line->objectName(), line->from(), line->to()});
    for (const DrawnRectangle *shape : widget->findChildren<DrawnRectangle *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = shape->bounds();
        const QPoint a = r.topLeft(), b = a + QPoint(r.width(), r.height());
        segments.append({shape->objectName() + QStringLiteral(" top"), a, QPoint(b.x(), a.y())});
        segments.append({shape->objectName() + QStringLiteral(" bottom"), QPoint(a.x(), b.y()), b});
        segments.append({shape->objectName() + QStringLiteral(" left"), a, QPoint(a.x(), b.y())});
        segments.append({shape->objectName() + QStringLiteral(" right"), QPoint(b.x(), a.y()), b});
    }
    return segments;
}

// The first screen row (or column) along the segment with no dark pixel
// across it, where the logical pixel the line covers lies (one screen
// pixel of slack each side); -1 when the line is whole.
int firstGap(const QImage &image, const Segment &segment)
{
    const qreal ratio = image.devicePixelRatio();
    const bool vertical = segment.from.x() == segment.to.x();
    const int across = vertical ? segment.from.x() : segment.from.y();
    const int alongFrom = vertical ? std::min(segment.from.y(), segment.to.y()) : std::min(segment.from.x(), segment.to.x());
    const int alongTo = vertical ? std::max(segment.from.y(), segment.to.y()) : std::max(segment.from.x(), segment.to.x());
    const int bandFrom = int(std::floor(across * ratio)) - 1;
    const int bandTo = int(std::ceil((across + 1) * ratio));
    for (int along = int(std::ceil(alongFrom * ratio)); along <= int(std::floor(alongTo * ratio)); ++along) {
        bool found = false;
        for (int at = bandFrom; at <= bandTo && !found; ++at) {
            const QPoint pixel = vertical ? QPoint(at, along) : QPoint(along, at);
            found = image.rect().contains(pixel) && dark(image.pixel(pixel));
        }
        if (!found)
            return along;
    }
    return -1;
}

} // namespace

class ScaledLinesTest : public QObject {
    Q_OBJECT
private slots:
    void linesAreWhole();
};

void ScaledLinesTest::linesAreWhole()
{
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    auto window = std::make_unique<frmPortMain>(realPort());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->findChild<QPushButton *>("option"), Qt::LeftButton);
    frmOptions *options = window->optionsDialog();
    QVERIFY(options);
    auto *tabs = options->findChild<QTabBar *>("tbsOptions");

    struct Place {
        QWidget *widget;
        int tab; // to choose first, or -1
    };
    const QList<Place> places = {{window->findChild<QWidget *>("Frame2"), -1},
                                 {options->findChild<QWidget *>("frameOptions(1)"), 1},
                                 {options->findChild<QWidget *>("frameOptions(2)"), 2}};
    int checked = 0;
    for (const Place &place : places) {
        QVERIFY(place.widget);
        if (place.tab >= 0)
            tabs->setCurrentIndex(place.tab);
        const QImage image = place.widget->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), scale);
        for (const Segment &segment : segmentsOf(place.widget)) {
            const int gap = firstGap(image, segment);
            QVERIFY2(gap < 0, qPrintable(QStringLiteral("%1 in %2: no dark pixel at screen pixel %3 along it")
                                             .arg(segment.name, place.widget->objectName())
                                             .arg(gap)));
            ++checked;
        }
    }
    QCOMPARE(checked, 2 + (4 + 1 + 9) + (4 + 1 + 5));
    delete options;
}

QTEST_MAIN(ScaledLinesTest)
#include "test_scaled_lines.moc"
