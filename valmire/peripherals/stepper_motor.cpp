#include "stepper_motor.h"

#include "spanish_numbers.h"

#include <cstdio>
#include <cstdlib>

namespace valmire {

namespace {

constexpr int kPositions = 8; // electrical positions per rotor pole pitch

// A move from one electrical position to another, the short way: -3 to 4.
int shortMove(int from, int to)
{
    int move = ((to - from) % kPositions + kPositions) % kPositions;
    return move > kPositions / 2 ? move - kPositions : move;
}

// The coils by their inputs: "IN1", "IN1 e IN2", "ninguna".
std::string coilNames(uint8_t coils)
{
    std::string names;
    int left = __builtin_popcount(coils);
    for (int coil = 0; coil < 4; ++coil) {
        if (!(coils & (1u << coil)))
            continue;
        --left;
        names += "IN" + std::to_string(coil + 1);
        if (left > 1)
            names += ", ";
        else if (left == 1)
            names += " e ";
    }
    return names.empty() ? "ninguna" : names;
}

} // namespace

int StepperMotor::fieldOf(uint8_t coils)
{
    // A at 0, B at a quarter turn, C at a half, D at three quarters:
    // the pull is the sum of the energised coils' directions.
    const int x = ((coils >> 0) & 1) - ((coils >> 2) & 1);
    const int y = ((coils >> 1) & 1) - ((coils >> 3) & 1);
    static constexpr int kPositionOf[3][3] = {
        // y = -1, 0, 1
        {5, 4, 3},  // x = -1
        {6, -1, 2}, // x = 0
        {7, 0, 1},  // x = 1
    };
    return kPositionOf[x + 1][y + 1];
}

void StepperMotor::pinsChanged(int64_t portNs, uint32_t levels)
{
    const auto coils = static_cast<uint8_t>((levels >> 1) & 0x0F); // D0-D3 are pins 2-5
    if (!started_) {
        // Plugged in: the rotor sits where the coils pull it, or at A.
        started_ = true;
        coils_ = coils;
        field_ = fieldOf(coils);
        position_ = field_ > 0 ? field_ : 0;
        origin_ = position_;
        return;
    }
    if (coils == coils_)
        return;
    const uint8_t before = coils_;
    coils_ = coils;
    const int field = fieldOf(coils);
    if (field < 0) {
        field_ = -1;
        motion_ = coils == 0 ? Motion::Free : Motion::Balanced;
        if (coils != 0)
            notices_.add(portNs, "Bobinas " + coilNames(coils)
                                     + " activas a la vez: se anulan (tiran en sentidos opuestos) y el eje no gira.");
        return;
    }
    const int rotor = static_cast<int>(((position_ % kPositions) + kPositions) % kPositions);
    // A sequence moves the coils' pull one or two positions (half or full
    // step); more is a phase skipped: three or four positions away, the
    // rotor gets no clear pull either way and jitters in place.
    const int fieldMove = shortMove(field_ >= 0 ? field_ : rotor, field);
    field_ = field;
    if (std::abs(fieldMove) >= 3) {
        motion_ = Motion::Jitter;
        notices_.add(portNs, "El motor vibra sin girar: las bobinas pasaron de " + coilNames(before) + " a "
                                 + coilNames(coils)
                                 + (std::abs(fieldMove) == 4 ? ", la posición opuesta" : ", tres posiciones más allá")
                                 + "; la secuencia se saltó una fase.");
        return;
    }
    step(portNs, shortMove(rotor, field));
}

void StepperMotor::step(int64_t portNs, int move)
{
    if (move == 0) {
        motion_ = Motion::Still;
        return;
    }
    const int64_t since = portNs - lastStepNs_;
    const bool fromStandstill = !hasStepped_ || since > kStandstillNs;
    if (std::abs(move) >= 3) {
        // Steps lost before left the rotor behind the coils' pull.
        motion_ = Motion::Lost;
        notices_.add(portNs, "Paso perdido: el rotor se quedó atrás por pasos perdidos antes y ya no sigue a las "
                             "bobinas.");
        return;
    }
    const int64_t least = running_ ? kPullOutNs : kPullInNs;
    if (!fromStandstill && since < least) {
        motion_ = Motion::Lost;
        notices_.add(portNs, "Paso perdido: llegó " + millisecondsText(since) + " ms después del anterior; el motor "
                                 + "necesita al menos " + millisecondsText(least) + " ms "
                                 + (running_ ? "en marcha." : "desde parado."));
        return;
    }
    running_ = !fromStandstill;
    hasStepped_ = true;
    lastStepNs_ = portNs;
    position_ += move;
    (move > 0 ? clockwise_ : counterclockwise_) += static_cast<uint64_t>(std::abs(move));
    motion_ = Motion::Stepped;
}

double StepperMotor::angleDegrees() const
{
    const int64_t turned = ((position_ - origin_) % kHalfStepsPerTurn + kHalfStepsPerTurn) % kHalfStepsPerTurn;
    return static_cast<double>(turned) * 360.0 / kHalfStepsPerTurn;
}

std::string StepperMotor::spokenState(int64_t) const
{
    std::string spoken = "Eje a " + decimalText(angleDegrees(), 1) + " grados; " + std::to_string(clockwise_)
                       + (clockwise_ == 1 ? " paso" : " pasos") + " a la derecha, " + std::to_string(counterclockwise_)
                       + " a la izquierda";
    switch (motion_) {
    case Motion::Lost:
        spoken += "; pierde pasos: le llegan demasiado deprisa";
        break;
    case Motion::Jitter:
        spoken += "; vibra sin girar: la secuencia se saltó una fase";
        break;
    case Motion::Balanced:
        spoken += "; bobinas opuestas activas a la vez: el eje no gira";
        break;
    case Motion::Free:
    case Motion::Still:
    case Motion::Stepped:
        if (coils_ == 0)
            spoken += "; bobinas sin corriente: el eje queda libre";
        break;
    }
    return spoken;
}

} // namespace valmire

namespace valmire {

// "angle" in degrees (0 to 360, clockwise from where it was plugged in),
// "position" in half steps (clockwise positive), "steps_right" and
// "steps_left": the half steps it turned each way.
PartFacts StepperMotor::facts(int64_t nowNs) const
{
    (void)nowNs;
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.1f", angleDegrees());
    return {{"angle", angle}, {"position", std::to_string(position())},
            {"steps_right", std::to_string(clockwise_)}, {"steps_left", std::to_string(counterclockwise_)}};
}

} // namespace valmire
