// One check of a student's program, run by lptlab-check in a child process:
// its board of its own, the program's limits and its stopping with all it
// started are the command's, so the board's window stays free while the
// program runs and gets the same report a teacher gets from the command,
// with the run's trace (saved as VCD and read back) to show in the
// analyser. A checker that outlives the exercise's time limit by far is
// stopped; one whose board window goes away ends with it.
#pragma once

#include "check_report.h"
#include "ready_exercises.h"
#include "vcd_reader.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

struct CheckedRun {
    std::optional<check::CheckReport> report;
    QString whyNoReport; // Spanish
    std::optional<logic::ReadTrace> trace;
    QString whyNoTrace; // Spanish
};

class ExerciseCheckRun : public QObject {
    Q_OBJECT
public:
    // The checker's stdout is a report of a few KiB: more is not one.
    static constexpr qint64 kLargestReport = 4 * 1024 * 1024;
    // How long past the exercise's time limit the checker may take to report.
    static constexpr int kCheckerGraceMs = 20'000;

    explicit ExerciseCheckRun(QObject *parent = nullptr);
    ~ExerciseCheckRun() override;

    // Starts checking program (its path first, then its arguments) against
    // the exercise; false with the reason in Spanish when it cannot.
    bool start(const ExerciseSummary &exercise, const QStringList &program, QString *whyNot);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Asks the checker to stop the program now (as Ctrl+C does); it still reports.
    void stop();
    const CheckedRun &result() const { return result_; }
    CheckedRun &result() { return result_; }

signals:
    void finished();

private:
    void takeOutput();
    void ended(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    QTimer watchdog_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray output_;
    bool outputTooLarge_ = false;
    bool tooLate_ = false;
    CheckedRun result_;
};
