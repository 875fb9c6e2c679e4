/*
 * Draws the single seven-segment digit. showPart() turns each of the eight segment brightnesses
 * into a glow value. It repaints only the face when any value changed, and passes the digit's
 * spoken state to say(). The layout keeps the face's height free above the wiring label, and
 * paintEvent() draws the face centred at the top, with a frame while focused.
 */
#include "seven_segment_view.h"

#include "digit_drawing.h"
#include "seven_segment_digit.h"
#include "twips.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kFaceWidthTwips = 1500;
constexpr int kFaceHeightTwips = 2400;
} // namespace

SevenSegmentView::SevenSegmentView(QWidget *parent)
    : PartView(QStringLiteral("partSevenSegment"), QStringLiteral("Dígito de siete segmentos"), parent),
      wiring_(new QLabel(QStringLiteral("Cátodo común: un segmento luce mientras su pin está alto. Segmentos a a g "
                                        "en D0 a D6 (pines 2 a 8), el punto (dp) en D7 (pin 9)."),
                         this))
{
    wiring_->setObjectName(QStringLiteral("lblDigitWiring"));
    wiring_->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    // Room for the painted face, which faceArea() puts 6 pixels down, so the wiring label starts
    // below it.
    column->addSpacing(twips(kFaceHeightTwips) + 8);
    column->addWidget(wiring_);
    column->addStretch(1);
    setMinimumWidth(twips(kFaceWidthTwips) + 16);
    // Before the view is shown, say() only stores this text; showEvent() then queues it.
    say(QStringLiteral("Apagado"));
}

QRect SevenSegmentView::faceArea() const
{
    const QSize face = twipsSize(kFaceWidthTwips, kFaceHeightTwips);
    return QRect(QPoint((width() - face.width()) / 2, 6), face);
}

void SevenSegmentView::showPart(const valmire::Peripheral &part, int64_t portNs)
{
    const auto &digit = dynamic_cast<const valmire::SevenSegmentDigit &>(part);
    std::array<double, 8> glow{};
    for (int segment = 0; segment < 8; ++segment)
        glow[static_cast<std::size_t>(segment)] = glowOfShare(digit.brightness(segment, portNs), 1.0);
    if (glow != glow_) {
        glow_ = glow;
        update(faceArea());
    }
    say(QString::fromStdString(digit.spokenState(portNs)));
}

void SevenSegmentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawDigit(painter, faceArea(), glow_, true);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
