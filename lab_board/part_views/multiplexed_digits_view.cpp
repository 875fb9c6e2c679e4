/*
 * Shows four multiplexed seven-segment digits, each captioned with its enable pin, above a wiring
 * note. showPart turns each segment's lit share into a glow, taking 1/kDigits as full brightness,
 * and repaints only when any glow changes. paintEvent places the faces with faceArea and draws
 * them through drawDigit without letters. The faces and captions are painted rather than child
 * widgets, so the layout reserves empty space for them above the wiring label.
 */
#include "multiplexed_digits_view.h"

#include "digit_drawing.h"
#include "multiplexed_digits.h"
#include "twips.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kFaceWidthTwips = 900;
constexpr int kFaceHeightTwips = 1440;
constexpr int kGapTwips = 90;
// Each digit's enable pin, and the control register's bit that sets it high
// (the port inverts /STROBE, /AUTOFD and /SELECT IN).
constexpr const char *kEnables[4] = {"pin 1\n/STROBE\nbit 0 = 0", "pin 14\n/AUTOFD\nbit 1 = 0",
                                     "pin 16\n/INIT\nbit 2 = 1", "pin 17\n/SELECT IN\nbit 3 = 0"};
} // namespace

MultiplexedDigitsView::MultiplexedDigitsView(QWidget *parent)
    : PartView(QStringLiteral("partFourDigits"), QStringLiteral("Cuatro dígitos multiplexados"), parent)
{
    auto *wiring = new QLabel(QStringLiteral("Segmentos a a g y punto en D0 a D7 (pines 2 a 9), comunes a los cuatro. "
                                             "Cada dígito luce mientras su pin de control está alto. Control para "
                                             "encender solo el dígito 1: 0x0A, el 2: 0x09, el 3: 0x0F, el 4: 0x03; "
                                             "ninguno: 0x0B."),
                              this);
    wiring->setObjectName(QStringLiteral("lblDigitsWiring"));
    wiring->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    // Reserves the face, the five-line caption rectangle, and 8 px covering the face's 6 px top
    // offset and the 2 px above the caption, so the wiring label starts below what paintEvent
    // draws.
    column->addSpacing(twips(kFaceHeightTwips) + 5 * fontMetrics().lineSpacing() + 8);
    column->addWidget(wiring);
    column->addStretch(1);
    // Minimum width fits four faces with their gaps plus 8 px, so faceArea's left edge stays
    // non-negative.
    setMinimumWidth(4 * twips(kFaceWidthTwips + kGapTwips) + 8);
    say(QStringLiteral("Apagado"));
}

QRect MultiplexedDigitsView::faceArea(int digit) const
{
    const QSize face = twipsSize(kFaceWidthTwips, kFaceHeightTwips);
    const int step = twips(kFaceWidthTwips + kGapTwips);
    // Centres the row: four steps minus the trailing gap. With a 60 px face and a 6 px gap, the
    // step is 66 and the span 258, so a 300 px wide view starts at 21.
    const int left = (width() - 4 * step + twips(kGapTwips)) / 2;
    return QRect(QPoint(left + digit * step, 6), face);
}

void MultiplexedDigitsView::showPart(const valmire::Peripheral &part, int64_t portNs)
{
    const auto &digits = dynamic_cast<const valmire::MultiplexedDigits &>(part);
    Glow glow{};
    for (int digit = 0; digit < 4; ++digit)
        for (int segment = 0; segment < 8; ++segment)
            glow[static_cast<std::size_t>(digit)][static_cast<std::size_t>(segment)] =
                glowOfShare(digits.brightness(digit, segment, portNs), 1.0 / valmire::MultiplexedDigits::kDigits);
    if (glow != glow_) {
        glow_ = glow;
        update();
    }
    say(QString::fromStdString(digits.spokenState(portNs)));
}

void MultiplexedDigitsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int line = fontMetrics().lineSpacing();
    for (int digit = 0; digit < 4; ++digit) {
        const QRect face = faceArea(digit);
        drawDigit(painter, face, glow_[static_cast<std::size_t>(digit)], false);
        painter.setPen(palette().color(QPalette::WindowText));
        // Each caption is a gap wider than its face, half on each side, so neighbouring captions
        // meet without overlapping; TextDontClip lets longer lines spill past it.
        const QRect caption(face.left() - twips(kGapTwips) / 2, face.bottom() + 2, face.width() + twips(kGapTwips),
                            5 * line);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                         QStringLiteral("Dígito %1\n%2").arg(digit + 1).arg(QLatin1String(kEnables[digit])));
    }
    // The focus frame is drawn with a 3 px pen inset so it stays inside the widget, as in LedView.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
