#include "part_view_catalog.h"

#include "multiplexed_digits_view.h"
#include "part_view.h"
#include "seven_segment_view.h"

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
    (void)link;
    using valmire::SimulatedPlug;
    switch (plug) {
    case SimulatedPlug::None:
    case SimulatedPlug::LedBoard:
    case SimulatedPlug::Loopback:
        return nullptr;
    case SimulatedPlug::SevenSegment:
        return new SevenSegmentView(parent);
    case SimulatedPlug::FourDigits:
        return new MultiplexedDigitsView(parent);
    case SimulatedPlug::CharacterLcd:
        return new SpokenPartView(QStringLiteral("partCharacterLcd"), QStringLiteral("Pantalla LCD de 16×2"), parent);
    case SimulatedPlug::StepperMotor:
        return new SpokenPartView(QStringLiteral("partStepperMotor"), QStringLiteral("Motor paso a paso"), parent);
    case SimulatedPlug::Printer:
        return new SpokenPartView(QStringLiteral("partPrinter"), QStringLiteral("Impresora"), parent);
    }
    return nullptr;
}
