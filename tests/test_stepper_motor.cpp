// The stepper motor's model fed tables of (time, coils): the angle and the
// steps counted for each sequence, and the datasheet's faults: steps lost
// when they come faster than the rotor follows (pull-in from standstill,
// pull-out running), jitter when a sequence skips a phase, coils that
// cancel each other.
#include "stepper_motor.h"

#include <QTest>

#include <vector>

using valmire::StepperMotor;

namespace {

// One write to the driver's pins: a port time in nanoseconds and the coil levels after it. run
// shifts the coils one bit left, so bit 0 lands on the pin-level bit for pin 2.
struct Change {
    int64_t ns;
    // Bits 1 to 3 are IN2 to IN4, as the fault rows show: 0x5 is IN1 and IN3, 0xC is IN3 and IN4.
    uint8_t coils; // bit 0: IN1 (D0, pin 2)
};

// Sequences clockwise, from A; each change is the coils after one step.
const std::vector<uint8_t> kHalf = {0x3, 0x2, 0x6, 0x4, 0xC, 0x8, 0x9, 0x1};
// Each entry has two adjacent coils on, so each change moves two half steps. The turns row for
// this table plugs in with 0x3 so that the first change, to 0x6, is also one full step.
const std::vector<uint8_t> kFull = {0x6, 0xC, 0x9, 0x3}; // from IN1 and IN2
// Starting from a motor plugged in at 0x1, the first change, to 0x2, skips 0x3 and so moves two
// half steps.
const std::vector<uint8_t> kWave = {0x2, 0x4, 0x8, 0x1};

// n changes of a sequence, 'every' ns apart, starting at fromNs; reversed
// for counterclockwise (the sequence backwards from A).
std::vector<Change> steps(const std::vector<uint8_t> &sequence, bool clockwise, int n, int64_t every, int64_t fromNs = 10'000'000)
{
    std::vector<Change> out;
    const int size = static_cast<int>(sequence.size());
    for (int i = 0; i < n; ++i) {
        // Counterclockwise walks the table backwards from the entry before A. For kHalf (size 8),
        // i = 0 gives index 6 (0x9) and i = 7 gives 8-2-7+8 = 7 (0x1, back at A). Adding size
        // keeps the value non-negative in that last case.
        const int at = clockwise ? i % size : (size - 2 - i % size + size) % size;
        out.push_back({fromNs + i * every, sequence[static_cast<std::size_t>(at)]});
    }
    return out;
}

// A motor plugged in with only IN1 on (the rotor at A), or the coils
// given, then the changes.
StepperMotor run(const std::vector<Change> &changes, uint8_t plugged = 0x1)
{
    StepperMotor motor;
    // The plugged-in coils are given at time 0, before any change. This makes the rotor's start A
    // unless plugged says otherwise, and sets the standstill the first change is timed against.
    motor.pinsChanged(0, static_cast<uint32_t>(plugged) << 1);
    for (const Change &change : changes)
        motor.pinsChanged(change.ns, static_cast<uint32_t>(change.coils) << 1);
    return motor;
}

// Joins two tables so that a later run, with its own fromNs, follows an earlier one. a is taken by
// value, so the caller's vectors are left as they were.
std::vector<Change> operator+(std::vector<Change> a, const std::vector<Change> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Lets QTest's data columns and QFETCH hold the table type.
Q_DECLARE_METATYPE(std::vector<Change>)

class TestStepperMotor : public QObject {
    Q_OBJECT
private slots:
    void turns_data();
    void turns();
    void faults_data();
    void faults();
    void otherPinsMoveNothing();
};

void TestStepperMotor::turns_data()
{
    QTest::addColumn<std::vector<Change>>("changes");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("plugged");
    const int64_t ms2 = 2'000'000;
    // 512 half steps give 45 degrees, so a turn is 4096 half steps: 512 / 4096 × 360 = 45.
    QTest::newRow("half steps clockwise, an eighth of a turn")
        << steps(kHalf, true, 512, ms2) << "Eje a 45,0 grados; 512 pasos a la derecha, 0 a la izquierda" << 0x1;
    QTest::newRow("half steps counterclockwise, an eighth of a turn")
        << steps(kHalf, false, 512, ms2) << "Eje a 315,0 grados; 0 pasos a la derecha, 512 a la izquierda" << 0x1;
    // The counterclockwise run starts 100 ms after the clockwise one ends (10 ms + 4096 × 2 ms),
    // so it starts from standstill again and brings the shaft back to 0.
    QTest::newRow("a whole turn each way, 4096 half steps")
        << steps(kHalf, true, 4096, ms2) + steps(kHalf, false, 4096, ms2, 10'000'000 + 4096 * ms2 + 100'000'000)
        << "Eje a 0,0 grados; 4096 pasos a la derecha, 4096 a la izquierda" << 0x1;
    QTest::newRow("full steps count two half steps each")
        << steps(kFull, true, 256, ms2) << "Eje a 45,0 grados; 512 pasos a la derecha, 0 a la izquierda" << 0x3;
    QTest::newRow("wave steps, one coil at a time")
        << steps(kWave, true, 256, ms2) << "Eje a 45,0 grados; 512 pasos a la derecha, 0 a la izquierda" << 0x1;
    // The timing rule's good side: at the pull-in rate from standstill, and
    // at the pull-out rate once running.
    QTest::newRow("1.667 ms apart from standstill: every step")
        << steps(kHalf, true, 100, StepperMotor::kPullInNs) << "Eje a 8,8 grados; 100 pasos a la derecha, 0 a la izquierda" << 0x1;
    // Three steps at 10, 12 and 14 ms, then kHalf from index 3 (0x4 on) at 16 to 20 ms, 1 ms
    // apart: 8 half steps, 0.7 degrees.
    QTest::newRow("started at 2 ms, then 1 ms apart: every step")
        << steps(kHalf, true, 3, ms2) + steps(std::vector<uint8_t>(kHalf.begin() + 3, kHalf.end()), true, 5, 1'000'000, 10'000'000 + 3 * ms2)
        << "Eje a 0,7 grados; 8 pasos a la derecha, 0 a la izquierda" << 0x1;
    // One half step (0x3) is 360 / 4096 = 0.088 degrees, spoken as 0,1. Turning the coils off
    // leaves that angle.
    QTest::newRow("coils off: the shaft stays, free")
        << std::vector<Change>{{10'000'000, 0x3}, {20'000'000, 0x0}}
        << "Eje a 0,1 grados; 1 paso a la derecha, 0 a la izquierda; bobinas sin corriente: el eje queda libre" << 0x1;
}

void TestStepperMotor::turns()
{
    QFETCH(std::vector<Change>, changes);
    QFETCH(QString, spoken);
    QFETCH(int, plugged);
    const StepperMotor motor = run(changes, static_cast<uint8_t>(plugged));
    // Neither the angle nor the counts in these rows depend on the time passed, so 0 is given.
    QCOMPARE(QString::fromStdString(motor.spokenState(0)), spoken);
    QCOMPARE(motor.notices().given(), uint64_t(0));
}

void TestStepperMotor::faults_data()
{
    QTest::addColumn<std::vector<Change>>("changes");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("spoken");
    const int64_t t = 10'000'000;
    // The plug-in at time 0 is 10 ms before, so the first change counts and the motor is at
    // standstill for the second.
    QTest::newRow("0.4 ms after a step from standstill: lost")
        << std::vector<Change>{{t, 0x3}, {t + 400'000, 0x2}}
        << "Paso perdido: llegó 0,4 ms después del anterior; el motor necesita al menos 1,7 ms desde parado."
        << "Eje a 0,1 grados; 1 paso a la derecha, 0 a la izquierda; pierde pasos: le llegan demasiado deprisa";
    QTest::newRow("1.6 ms apart from standstill: the second step is lost")
        << steps(kHalf, true, 2, 1'600'000)
        << "Paso perdido: llegó 1,6 ms después del anterior; el motor necesita al menos 1,7 ms desde parado."
        << "Eje a 0,1 grados; 1 paso a la derecha, 0 a la izquierda; pierde pasos: le llegan demasiado deprisa";
    // Steps at 10, 12 and 14 ms keep the motor running, so the 0.9 ms gap is held to the 1.0 ms
    // running limit, not the standstill one.
    QTest::newRow("running, 0.9 ms apart: lost")
        << steps(kHalf, true, 3, 2'000'000) + std::vector<Change>{{t + 4'000'000 + 900'000, 0x4}}
        << "Paso perdido: llegó 0,9 ms después del anterior; el motor necesita al menos 1,0 ms en marcha."
        << "Eje a 0,3 grados; 3 pasos a la derecha, 0 a la izquierda; pierde pasos: le llegan demasiado deprisa";
    // The step at 44 ms comes 30 ms after the one at 14 ms and is counted (4 steps). The next one,
    // 1.2 ms later, is then judged against the standstill limit.
    QTest::newRow("stopped 30 ms, then 1.2 ms apart: lost again, from standstill")
        << steps(kHalf, true, 3, 2'000'000) + std::vector<Change>{{t + 34'000'000, 0x4}, {t + 35'200'000, 0xC}}
        << "Paso perdido: llegó 1,2 ms después del anterior; el motor necesita al menos 1,7 ms desde parado."
        << "Eje a 0,4 grados; 4 pasos a la derecha, 0 a la izquierda; pierde pasos: le llegan demasiado deprisa";
    QTest::newRow("IN1 straight to IN3, the opposite coil: jitters in place")
        << std::vector<Change>{{t, 0x4}}
        << "El motor vibra sin girar: las bobinas pasaron de IN1 a IN3, la posición opuesta; la secuencia se saltó una fase."
        << "Eje a 0,0 grados; 0 pasos a la derecha, 0 a la izquierda; vibra sin girar: la secuencia se saltó una fase";
    QTest::newRow("half steps skipping one: IN1 and IN2 to IN3 and IN4")
        << std::vector<Change>{{t, 0x3}, {t + 2'000'000, 0xC}}
        << "El motor vibra sin girar: las bobinas pasaron de IN1 e IN2 a IN3 e IN4, la posición opuesta; la secuencia "
           "se saltó una fase."
        << "Eje a 0,1 grados; 1 paso a la derecha, 0 a la izquierda; vibra sin girar: la secuencia se saltó una fase";
    // From 0x1 to 0xC is three places on in kHalf, past what one step may move.
    QTest::newRow("three positions on: IN1 to IN3 and IN4")
        << std::vector<Change>{{t, 0xC}}
        << "El motor vibra sin girar: las bobinas pasaron de IN1 a IN3 e IN4, tres posiciones más allá; la secuencia "
           "se saltó una fase."
        << "Eje a 0,0 grados; 0 pasos a la derecha, 0 a la izquierda; vibra sin girar: la secuencia se saltó una fase";
    QTest::newRow("opposite coils together cancel")
        << std::vector<Change>{{t, 0x5}}
        << "Bobinas IN1 e IN3 activas a la vez: se anulan (tiran en sentidos opuestos) y el eje no gira."
        << "Eje a 0,0 grados; 0 pasos a la derecha, 0 a la izquierda; bobinas opuestas activas a la vez: el eje no gira";
    QTest::newRow("all four coils cancel")
        << std::vector<Change>{{t, 0xF}}
        << "Bobinas IN1, IN2, IN3 e IN4 activas a la vez: se anulan (tiran en sentidos opuestos) y el eje no gira."
        << "Eje a 0,0 grados; 0 pasos a la derecha, 0 a la izquierda; bobinas opuestas activas a la vez: el eje no gira";
    // Only the first change, 10 ms after plug-in, is counted. Only the newest notice is compared,
    // which is the one about the lagging rotor.
    QTest::newRow("a flood at 3 µs a step: the rotor stalls, then lags past its reach")
        << steps(kHalf, true, 4, 3'000)
        << "Paso perdido: el rotor se quedó atrás por pasos perdidos antes y ya no sigue a las bobinas."
        << "Eje a 0,1 grados; 1 paso a la derecha, 0 a la izquierda; pierde pasos: le llegan demasiado deprisa";
}

void TestStepperMotor::faults()
{
    QFETCH(std::vector<Change>, changes);
    QFETCH(QString, notice);
    QFETCH(QString, spoken);
    // Each fault row plugs in with IN1 alone.
    const StepperMotor motor = run(changes);
    QCOMPARE(QString::fromStdString(motor.notices().newest().text), notice);
    QCOMPARE(QString::fromStdString(motor.spokenState(0)), spoken);
}

void TestStepperMotor::otherPinsMoveNothing()
{
    // D4-D7, /STROBE and the other outputs are not the driver board's.
    StepperMotor motor;
    motor.pinsChanged(0, 0x1u << 1);
    for (int i = 1; i < 100; ++i)
        motor.pinsChanged(i * 2'000'000, 0x1u << 1 | (static_cast<uint32_t>(i) & 0xF) << 5 | (i & 1));
    QCOMPARE(motor.position(), int64_t(0));
    QCOMPARE(motor.notices().given(), uint64_t(0));
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestStepperMotor)
#include "test_stepper_motor.moc"
