// A unipolar stepper motor with its driver board, as labs wire the common
// 28BYJ-48 with a ULN2003 board: IN1-IN4 on D0-D3 (pins 2-5), a coil
// energised while its pin is high. Coils A-D (IN1-IN4) sit a quarter of an
// electrical turn apart, so the energised coils pull the rotor to one of
// eight positions: A, AB, B, BC, C, CD, D, DA. The wave (one coil), full-step
// (two coils) and half-step (one, then two) sequences move it one or two of
// those positions per change; the sequence IN1, IN2, IN3, IN4 turns the
// shaft clockwise ("a la derecha"), seen from the shaft's end.
//
// The gearbox: 64 half steps turn the rotor once, and the 1:64 gearbox makes
// 4096 half steps per turn of the shaft, as the motor is commonly described
// (the real gears are 1:63.68, so a real shaft turns 0.5 % more per count).
// Steps are counted in half steps: a full step counts two.
//
// The datasheet's limits: from standstill the rotor follows at most 600
// changes a second (pull-in: 1.67 ms apart); running, at most 1000 (pull-out:
// 1 ms apart). A change sooner than that is lost: the field moves on, the
// rotor stays. A change that skips a position (three or four away, the
// opposite coil) leaves the rotor with no pull to turn one way: it jitters in
// place. Opposite coils together cancel each other, as do all four: the
// rotor stays where it is.
#pragma once

#include "peripheral.h"

#include <cstdint>
#include <string>

namespace valmire {

class StepperMotor final : public Peripheral {
public:
    static constexpr int kHalfStepsPerTurn = 4096;
    static constexpr int64_t kPullInNs = 1'666'667; // 600 steps/s from standstill
    static constexpr int64_t kPullOutNs = 1'000'000; // 1000 steps/s running
    // Steps further apart than this are from standstill: the rotor stopped.
    static constexpr int64_t kStandstillNs = 20'000'000;

    // What the last change did to the rotor.
    enum class Motion { Still, Stepped, Lost, Jitter, Balanced, Free };

    void pinsChanged(int64_t portNs, uint32_t levels) override;
    std::string spokenState(int64_t nowNs) const override;
    PartFacts facts(int64_t nowNs) const override;

    // The coils energised (bit 0: IN1 ... bit 3: IN4).
    uint8_t coils() const { return coils_; }
    // The shaft's position in half steps, clockwise positive, and its angle
    // (0 to 360, clockwise from where it was plugged in).
    int64_t position() const { return position_ - origin_; }
    double angleDegrees() const;
    uint64_t stepsClockwise() const { return clockwise_; }
    uint64_t stepsCounterclockwise() const { return counterclockwise_; }
    Motion lastMotion() const { return motion_; }

private:
    // The electrical position (0-7) the coils pull to, or -1 when they pull
    // nowhere (none, opposite pairs, all four).
    static int fieldOf(uint8_t coils);
    void step(int64_t portNs, int field);

    bool started_ = false;
    uint8_t coils_ = 0;
    int field_ = -1;          // where the coils pulled after the last change
    int64_t position_ = 0;    // the rotor, in half steps; position_ mod 8 is its electrical position
    int64_t origin_ = 0;      // where it was plugged in
    int64_t lastStepNs_ = 0;  // the rotor's last step
    bool hasStepped_ = false;
    bool running_ = false;    // its last two steps came close together
    uint64_t clockwise_ = 0;
    uint64_t counterclockwise_ = 0;
    Motion motion_ = Motion::Still;
};

} // namespace valmire
