#include "part_view_catalog.h"

#include "character_lcd_view.h"

#include "part_view.h"
#include "printer_view.h"
#include "stepper_motor_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Until a part has a view of its own: says what the part says.
class SpokenPartView final : public PartView {
public:
    SpokenPartView(const QString &objectName, const QString &name, QWidget *parent)
        : PartView(objectName, name, parent), text_(new QLabel(this))
    {
        text_->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text_);
    }
    void showPart(const valmire::Peripheral &part, int64_t portNs) override
    {
        const QString spoken = QString::fromStdString(part.spokenState(portNs));
        text_->setText(spoken);
        say(spoken);
    }

private:
    QLabel *text_;
};

} // namespace

PartView *makePartView(valmire::SimulatedPlug plug, BoardLink &link, QWidget *parent)
{
    using valmire::SimulatedPlug;
    switch (plug) {
    case SimulatedPlug::None:
    case SimulatedPlug::LedBoard:
    case SimulatedPlug::Loopback:
        return nullptr;
    case SimulatedPlug::SevenSegment:
        return new SpokenPartView(QStringLiteral("partSevenSegment"), QStringLiteral("Dígito de siete segmentos"), parent);
    case SimulatedPlug::FourDigits:
        return new SpokenPartView(QStringLiteral("partFourDigits"), QStringLiteral("Cuatro dígitos multiplexados"), parent);
    case SimulatedPlug::CharacterLcd:
        return new CharacterLcdView(parent);
    case SimulatedPlug::StepperMotor:
        return new StepperMotorView(parent);
    case SimulatedPlug::Printer:
        return new PrinterView(link, parent);
    }
    return nullptr;
}
