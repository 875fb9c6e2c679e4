// The stepper motor on the board: its shaft drawn at its angle, the driver
// board's four inputs (IN1-IN4 on D0-D3) lit while their coil is energised,
// the half steps counted each way, and what went wrong (steps lost, the
// rotor jittering), as the motor's spoken state says it.
#pragma once

#include "part_view.h"

#include <cstdint>

class StepperMotorView final : public PartView {
    Q_OBJECT
public:
    explicit StepperMotorView(QWidget *parent);

    void showPart(const valmire::Peripheral &part, int64_t portNs) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double angle_ = 0;
    uint8_t coils_ = 0;
    uint64_t clockwise_ = 0;
    uint64_t counterclockwise_ = 0;
    QString warning_;
};
