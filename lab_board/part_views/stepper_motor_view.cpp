/*
 * Draws the stepper motor. showPart() copies the angle, the energised coils, the half-step counts
 * and any motion warning from the motor. It repaints only when one of them changed, and passes the
 * spoken state to say(). paintEvent() draws the dial, the four coil lamps with their pins, the
 * counts and the warning from these copies alone. It places the lamps beside the dial or under it,
 * whichever gives the larger dial.
 */
#include "stepper_motor_view.h"

#include "stepper_motor.h"
#include "twips.h"

#include <QLocale>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

using valmire::StepperMotor;

namespace {
const QColor kBody(0x3A, 0x6E, 0xA5);   // the motor's blue can
const QColor kShaft(0xF0, 0xC0, 0x20);  // the brass shaft and its flat
const QColor kCoilOn(0xE0, 0x10, 0x10); // the driver board's LED, lit
const QColor kCoilOff(0x50, 0x18, 0x18);
const QColor kWarning(0xB0, 0x00, 0x00);

// Any motion not listed gives an empty string, which draws no warning.
QString warningOf(StepperMotor::Motion motion)
{
    switch (motion) {
    case StepperMotor::Motion::Lost:
        return QStringLiteral("Pierde pasos: le llegan demasiado deprisa");
    case StepperMotor::Motion::Jitter:
        return QStringLiteral("Vibra sin girar: la secuencia se saltó una fase");
    case StepperMotor::Motion::Balanced:
        return QStringLiteral("Bobinas opuestas a la vez: no gira");
    default:
        return {};
    }
}
} // namespace

StepperMotorView::StepperMotorView(QWidget *parent)
    : PartView(QStringLiteral("partStepperMotor"), QStringLiteral("Motor paso a paso"), parent)
{
    setMinimumSize(twips(4200), twips(2700));
}

QSize StepperMotorView::sizeHint() const { return twipsSize(4800, 3300); }

void StepperMotorView::showPart(const valmire::Peripheral &part, int64_t portNs)
{
    const auto &motor = dynamic_cast<const StepperMotor &>(part);
    const QString warning = warningOf(motor.lastMotion());
    // The warning is compared as text, so moving between two motions that both have no warning
    // does not repaint.
    if (motor.angleDegrees() != angle_ || motor.coils() != coils_ || motor.stepsClockwise() != clockwise_
        || motor.stepsCounterclockwise() != counterclockwise_ || warning != warning_) {
        angle_ = motor.angleDegrees();
        coils_ = motor.coils();
        clockwise_ = motor.stepsClockwise();
        counterclockwise_ = motor.stepsCounterclockwise();
        warning_ = warning;
        update();
    }
    say(QString::fromStdString(motor.spokenState(portNs)));
}

void StepperMotorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const int line = fontMetrics().height();

    // The motor seen from its shaft's end: 0 degrees up, clockwise. Beside
    // the lamps and counts, or above them where the room is tall and narrow
    // (the board's own column), whichever draws it larger.
    const int lampsAndCounts = 4 * (line + 2) + line / 2 + 3 * line;
    // Either way, three lines stay free for the angle text and the warning. For example, at 400 by
    // 300 pixels with a 16-pixel line, lampsAndCounts is 128. Beside is min(192, 244) = 192 and
    // above is min(392, 112) = 112, so the dial goes beside.
    const int beside = std::min(width() / 2 - 8, height() - 3 * line - 8);
    const int above = std::min(width() - 8, height() - 3 * line - 12 - lampsAndCounts);
    const bool stacked = above > beside;
    // A floor of 16 pixels keeps a dial in a room too small for either layout.
    const int diameter = std::max(16, stacked ? above : beside);
    const QRectF body(stacked ? (width() - diameter) / 2.0 : 4.0, 4, diameter, diameter);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kBody);
    painter.drawEllipse(body);
    const QPointF centre = body.center();
    const double radius = diameter / 2.0;
    painter.setPen(QPen(Qt::white, 1));
    // With x from sin and y from minus cos, 0 degrees is at the top and angles turn clockwise on
    // screen, where y grows downwards.
    for (int mark = 0; mark < 8; ++mark) { // every 45 degrees
        const double a = qDegreesToRadians(mark * 45.0);
        painter.drawLine(centre + QPointF(std::sin(a), -std::cos(a)) * radius * 0.82,
                         centre + QPointF(std::sin(a), -std::cos(a)) * radius * 0.95);
    }
    const double a = qDegreesToRadians(angle_);
    const QPointF tip = centre + QPointF(std::sin(a), -std::cos(a)) * radius * 0.75;
    // The shaft's pen widens with the dial, never under 3 pixels.
    painter.setPen(QPen(kShaft, std::max(3.0, radius / 8), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kShaft);
    painter.drawEllipse(centre, radius / 5, radius / 5);
    painter.setPen(text);
    // The Spanish locale writes a decimal comma, as in 12,5°.
    painter.drawText(QRectF(body.left(), body.bottom() + 2, diameter, line), Qt::AlignHCenter,
                     QStringLiteral("%1°").arg(QLocale(QLocale::Spanish).toString(angle_, 'f', 1)));

    // The driver board's inputs, lit as their coils are energised.
    const int left = stacked ? 4 : static_cast<int>(body.right()) + 12;
    // Stacked, the lamps start one line and 8 pixels below the dial, past the angle text.
    const int firstTop = stacked ? static_cast<int>(body.bottom()) + line + 8 : 4;
    const int lamp = line - 2;
    for (int coil = 0; coil < 4; ++coil) {
        const int top = firstTop + coil * (line + 2);
        painter.setPen(QPen(Qt::black, 1));
        // Bit n of coils_ lights IN(n+1), on data bit Dn at pin n+2; bit 0 is IN1 on D0, pin 2.
        painter.setBrush(coils_ & (1u << coil) ? kCoilOn : kCoilOff);
        painter.drawEllipse(QRect(left, top + 1, lamp, lamp));
        painter.setPen(text);
        painter.drawText(QRect(left + lamp + 6, top, width() - left - lamp - 6, line), Qt::AlignVCenter,
                         QStringLiteral("IN%1 (D%2, pin %3)").arg(coil + 1).arg(coil).arg(coil + 2));
    }
    int top = firstTop + 4 * (line + 2) + line / 2;
    painter.drawText(QRect(left, top, width() - left, line), Qt::AlignVCenter,
                     QStringLiteral("Derecha: %1 pasos").arg(clockwise_));
    top += line;
    painter.drawText(QRect(left, top, width() - left, line), Qt::AlignVCenter,
                     QStringLiteral("Izquierda: %1 pasos").arg(counterclockwise_));
    top += line;
    painter.drawText(QRect(left, top, width() - left, line), Qt::AlignVCenter, QStringLiteral("(en medios pasos)"));
    // The warning takes the bottom line, which both layouts keep free.
    if (!warning_.isEmpty()) {
        painter.setPen(kWarning);
        painter.drawText(QRect(4, height() - line - 2, width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
                         warning_);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
