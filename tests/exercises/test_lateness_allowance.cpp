// The timing criteria allowing for a machine that ran late: runs built by
// hand (the values held, and what the lateness probe saw when), judged by
// criteria read from exercise text as lptlab-check reads them.
#include "check_report.h"
#include "exercise.h"
#include "run_record.h"

#include "machine_lateness.h"

#include <QTest>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace check;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(RunRecord)

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kStart = 1'000'000 * kMs; // the run's start on the real clock

struct Step {
    uint32_t levels; // the pins from here on (bit n - 1 = pin n)
    int64_t forMs;   // how long
};
struct Late {
    int64_t wokeMs; // a probe's wake, from the run's start
    int64_t lateMs; // how late it came
};

// The data pins D0-D7 at value v (pins 2-9).
uint32_t data(uint32_t value) { return value << 1; }

RunRecord runOf(const std::vector<Step> &steps, const std::vector<Late> &lateness)
{
    RunRecord run;
    run.program.started = true;
    run.program.exited = true;
    run.startNs = kStart;
    run.firstAccessNs = kStart;
    int64_t at = kStart + 100 * kMs;
    for (const Step &step : steps) {
        run.samples.push_back({at, at, step.levels});
        at += step.forMs * kMs;
    }
    run.endNs = at;
    run.lateness = MachineLateness(kStart, at - kStart);
    for (const Late &late : lateness)
        run.lateness.note(kStart + late.wokeMs * kMs, late.lateMs * kMs);
    return run;
}

const std::string kHead = "titulo = \"T\"\nenunciado = \"E\"\npieza = \"board\"\ntiempo_limite_s = 10\n";

const std::string kSequence = kHead + "[[criterios]]\ntipo = \"secuencia\"\npines = \"D0-D7\"\nvalores = [1, 2, 3, 4]\n"
                                      "duracion_ms = 500\ntolerancia_pct = 10\nmensaje = \"M\"\n";

const std::string kPulse = kHead + "[[criterios]]\ntipo = \"pulso\"\npin = \"/STROBE\"\nancho_min_us = 0.5\n"
                                   "ancho_max_us = 500\ncuantos = 1\nmensaje = \"M\"\n";

const std::string kAnswer = kHead + "[[cambios]]\nen_ms = 200\nBUSY = 1\n[[criterios]]\ntipo = \"respuesta\"\ncambio = 1\n"
                                    "pines = \"D0\"\nvalor = 1\nlatencia_ms = 50\nmensaje = \"M\"\n";

// Holds of 1, 2, 3 and 4 (the first and last not judged: 1 from 100 ms to
// 600 ms, then 2, 3 the times given, 4 till the end).
std::vector<Step> holds(int64_t second, int64_t third)
{
    return {{data(1), 500}, {data(2), second}, {data(3), third}, {data(4), 500}, {data(0), 300}};
}

// /STROBE (pin 1) high, a low pulse of widthUs, high again.
RunRecord pulseOf(int64_t widthUs, const std::vector<Late> &lateness)
{
    RunRecord run = runOf({{1, 100}, {0, 0}, {1, 300}}, lateness);
    run.samples[2].realNs = run.samples[2].portNs = run.samples[1].realNs + widthUs * 1000;
    run.startLevels = 1;
    return run;
}

} // namespace

class TestLatenessAllowance : public QObject {
    Q_OBJECT

private slots:
    void judged_data();
    void judged();
    void reportedAsJson();
    void lateSeenOnlyWhereItWas();
    void programKeptWaitingIsSeen();
};

void TestLatenessAllowance::judged_data()
{
    QTest::addColumn<std::string>("exercise");
    QTest::addColumn<RunRecord>("run");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("words");
    QTest::addColumn<double>("allowedMs");

    // Value 2 begins at 600 ms and value 3 at 600 + its hold.
    QTest::newRow("577 ms held, 80 ms late within it: passes, saying so")
        << kSequence << runOf(holds(577, 500), {{900, 80}}) << true
        << "cada uno de 500 ms a 577 ms; se pedían 500 ms ± 10 % cada uno (el equipo fue con retraso: se toleran 80 ms más)" << 80.0;
    QTest::newRow("577 ms held on a machine never late: fails")
        << kSequence << runOf(holds(577, 500), {}) << false << "D0-D7 = 0x02 durante 577 ms; se pedían 500 ms ± 10 % cada uno" << 0.0;
    QTest::newRow("577 ms held, only 20 ms late: fails") << kSequence << runOf(holds(577, 500), {{900, 20}}) << false
                                                         << "durante 577 ms; se pedían 500 ms ± 10 % cada uno" << 0.0;
    QTest::newRow("577 ms held, 80 ms late only while 4 was held: fails")
        << kSequence << runOf(holds(577, 500), {{1900, 80}}) << false << "durante 577 ms; se pedían 500 ms ± 10 % cada uno" << 0.0;
    QTest::newRow("a hold within its tolerance says nothing of lateness")
        << kSequence << runOf(holds(540, 470), {{900, 80}}) << true << "cada uno de 470 ms a 540 ms; se pedían 500 ms ± 10 % cada uno" << 0.0;
    // A program keeping a schedule: the late wake that ended 2 late began 3 late, shortening it as much.
    QTest::newRow("on a schedule: 580 then 420 ms, 80 ms late between them: passes")
        << kSequence << runOf(holds(580, 420), {{1180, 80}}) << true << "(el equipo fue con retraso: se toleran 80 ms más)" << 80.0;
    QTest::newRow("420 ms after a hold not longer than asked: fails, whatever the lateness")
        << kSequence << runOf(holds(500, 420), {{1000, 300}, {1400, 300}}) << false << "D0-D7 = 0x03 durante 420 ms" << 0.0;
    QTest::newRow("too fast, 250 ms each, 200 ms late everywhere: fails")
        << kSequence << runOf({{data(1), 250}, {data(2), 250}, {data(3), 250}, {data(4), 250}, {data(0), 300}}, {{200, 200}, {400, 200}, {600, 200}, {800, 200}, {1000, 200}})
        << false << "D0-D7 = 0x01 durante 250 ms" << 0.0;
    QTest::newRow("too slow, 1100 ms, 400 ms late within it: fails") << kSequence << runOf(holds(1100, 500), {{1000, 400}}) << false
                                                                     << "D0-D7 = 0x02 durante 1,1 s" << 0.0;
    QTest::newRow("1200 ms held, 900 ms late within it: too loaded to judge, fails")
        << kSequence << runOf(holds(1200, 500), {{1500, 900}}) << false
        << "(el equipo fue con tanto retraso, hasta 900 ms, que no se puede juzgar el tiempo" << 0.0;
    QTest::newRow("the wrong order fails, however late")
        << kSequence << runOf({{data(1), 500}, {data(3), 500}, {data(2), 500}, {data(4), 500}, {data(0), 300}}, {{900, 400}}) << false
        << "1 de 4 valores en orden; pasó de 0x01 a 0x03 y se esperaba 0x02" << 0.0;

    // The pulse begins at 200 ms.
    QTest::newRow("pulse of 800 µs, 2 ms late within it: passes, the allowance capped at the 500 µs asked")
        << kPulse << pulseOf(800, {{202, 2}}) << true
        << "1 pulso de /STROBE a nivel bajo, de 800 µs; se pedían 1 pulsos, de 0,5 µs a 500 µs (el equipo fue con retraso: se toleran 500 µs más)"
        << 0.5;
    QTest::newRow("pulse of 800 µs on a machine never late: fails") << kPulse << pulseOf(800, {}) << false << "Un pulso de 800 µs" << 0.0;
    QTest::newRow("pulse of 0,3 µs, however late: fails (what the part needs)")
        << kPulse << pulseOf(0, {{200, 50}}) << false << "Un pulso de " << 0.0;

    // The switch changes at 200 ms; D0 answers at 290 ms.
    RunRecord answer = runOf({{0, 190}, {data(1), 300}}, {{280, 80}});
    answer.switchChangeNs = {kStart + 200 * kMs};
    QTest::newRow("answer in 90 ms, 80 ms late meanwhile: passes, the allowance capped at the 50 ms asked")
        << kAnswer << answer << true
        << "D0 = 1 90 ms después del cambio 1; se pedía D0 = 1 en 50 ms como mucho (el equipo fue con retraso: se toleran 50 ms más)" << 50.0;
    answer.lateness = MachineLateness(kStart, 1000 * kMs);
    QTest::newRow("answer in 90 ms on a machine never late: fails") << kAnswer << answer << false << "D0 = 1 90 ms después" << 0.0;
}

void TestLatenessAllowance::judged()
{
    QFETCH(std::string, exercise);
    QFETCH(RunRecord, run);
    QFETCH(bool, passed);
    QFETCH(QString, words);
    QFETCH(double, allowedMs);
    const Exercise parsed = parseExercise(exercise, "test.toml");
    const Verdict verdict = parsed.criteria.front()->judge(run);
    const QString measured = QString::fromStdString(verdict.measured);
    QVERIFY2(measured.contains(words), qPrintable(measured));
    QCOMPARE(verdict.passed, passed);
    QCOMPARE(double(verdict.latenessAllowedNs) / 1e6, allowedMs);
    QCOMPARE(verdict.machineTooLoaded, measured.contains("no se puede juzgar"));
}

// The figures for a teacher's scripts: the lateness allowed, the machine too loaded, the worst seen.
void TestLatenessAllowance::reportedAsJson()
{
    const Exercise exercise = parseExercise(kSequence, "test.toml");
    RunRecord run = runOf(holds(577, 500), {{900, 80}, {2450, 120}});
    const QByteArray json = reportJson(judgeRun(exercise, "test.toml", {"p"}, run));
    QVERIFY2(json.contains("\"retraso_tolerado_ms\": 80"), json.constData());
    QVERIFY2(json.contains("\"retraso_equipo_ms\": 120"), json.constData());
    QVERIFY2(!json.contains("equipo_saturado"), json.constData());
    run = runOf(holds(1200, 500), {{1500, 900}});
    const QByteArray loaded = reportJson(judgeRun(exercise, "test.toml", {"p"}, run));
    QVERIFY2(loaded.contains("\"equipo_saturado\": true"), loaded.constData());
}

// The probe's record: a stall counts in the stretch it lasted, and nowhere else.
void TestLatenessAllowance::lateSeenOnlyWhereItWas()
{
    MachineLateness seen(kStart, 2000 * kMs);
    seen.note(kStart + 500 * kMs, 100 * kMs); // nothing ran from 400 to 500 ms
    QCOMPARE(seen.worstNs(kStart + 420 * kMs, kStart + 430 * kMs), 100 * kMs);
    QCOMPARE(seen.worstNs(kStart, kStart + 380 * kMs), 0);
    QCOMPARE(seen.worstNs(kStart + 520 * kMs, kStart + 2000 * kMs), 0);
    QCOMPARE(seen.worstNs(kStart - 100 * kMs, kStart - kMs), 0); // before it watched
    seen.note(kStart + 100'000 * kMs, 5 * kMs);                 // long past the span: kept at its end
    QCOMPARE(seen.worstNs(kStart + 2000 * kMs, kStart + 200'000 * kMs), 5 * kMs);
    QCOMPARE(seen.worstNs(), 100 * kMs);
}

namespace {

// A child that spins for spinMs of the clock on core 0 at niceness `nice`, and exits.
pid_t spinnerOnCoreZero(int64_t spinMs, int nice)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setpriority(PRIO_PROCESS, 0, nice) != 0)
            ::_exit(1);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t until = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000 + spinMs;
        for (int64_t ms = 0; ms < until;) {
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
        }
        ::_exit(0);
    }
    return pid;
}

} // namespace

// A program kept from a core by others is seen waiting, by the kernel's own
// count, even while the probe's thread runs on time: a program at the least
// priority, on one core with a spinner at ours, waits there in long stretches.
void TestLatenessAllowance::programKeptWaitingIsSeen()
{
    LatenessProbe probe(10'000 * kMs);
    const pid_t hog = spinnerOnCoreZero(800, ::getpriority(PRIO_PROCESS, 0));
    const pid_t program = spinnerOnCoreZero(600, 19);
    QVERIFY(hog > 0 && program > 0);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t from = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    probe.watchProgram(program);
    QTRY_VERIFY_WITH_TIMEOUT(probe.programWaitNs() >= 100 * kMs, 60'000);
    int status = 0;
    QCOMPARE(::waitpid(program, &status, 0), program);
    QCOMPARE(::waitpid(hog, &status, 0), hog);
    const int64_t waited = probe.programWaitNs();
    const MachineLateness seen = probe.stop();
    QVERIFY2(seen.worstNs(from, from + 60'000 * kMs) >= 100 * kMs, QByteArray::number(qlonglong(seen.worstNs())).constData());
    QVERIFY(waited >= 100 * kMs);
}

QTEST_GUILESS_MAIN(TestLatenessAllowance)
#include "test_lateness_allowance.moc"
