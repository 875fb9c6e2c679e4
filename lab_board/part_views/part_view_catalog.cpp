/*
 * Maps each simulated plug to a new view owned by parent; plugs that are not parts give nullptr.
 */
#include "part_view_catalog.h"

#include "character_lcd_view.h"
#include "multiplexed_digits_view.h"
#include "part_view.h"
#include "printer_view.h"
#include "seven_segment_view.h"
#include "stepper_motor_view.h"

PartView *makePartView(valmire::SimulatedPlug plug, BoardLink &link, QWidget *parent)
{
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
        return new CharacterLcdView(parent);
    case SimulatedPlug::StepperMotor:
        return new StepperMotorView(parent);
    case SimulatedPlug::Printer:
        // Only the printer's view takes the link, through which it sets the paper-out switch.
        return new PrinterView(link, parent);
    }
    // Reached only when plug holds a value none of the cases name, such as one cast from an
    // integer.
    return nullptr;
}
