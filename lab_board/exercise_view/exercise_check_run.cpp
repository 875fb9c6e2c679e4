/*
 * Runs lptlab-check in a child process, one check at a time, and gathers its outcome in result_.
 * start checks that the checker exists, makes a temporary folder for the VCD trace, clears the
 * last run's state, launches the checker and arms the watchdog. takeOutput collects stdout as it
 * arrives, up to kLargestReport. ended is reached on exit or on a failed start. It parses the JSON
 * report, or else words a Spanish reason, then reads the trace back, deletes the folder and emits
 * finished. The destructor stops a checker still running and waits for it.
 */
#include "exercise_check_run.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

ExerciseCheckRun::ExerciseCheckRun(QObject *parent) : QObject(parent)
{
    // Its messages in English for whoever started the board; the report comes on stdout.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With a null stdin, neither the checker nor the program can sit waiting for input from the
    // board's terminal.
    process_.setStandardInputFile(QProcess::nullDevice());
    // The checker, and with it the program, ends if the board does.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &ExerciseCheckRun::takeOutput);
    connect(&process_, &QProcess::finished, this, &ExerciseCheckRun::ended);
    // A failed start brings no finished signal, so it is routed to ended as exit -1 with
    // CrashExit, the combination ended words as "could not start". Other errors are left to
    // finished.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(-1, QProcess::CrashExit);
    });
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        std::fprintf(stderr, "lptlab-board: the exercise checker did not report in time; stopping it\n");
        // tooLate_ is set before the kill, so the ended call that follows the kill can say the
        // checker was stopped for time.
        tooLate_ = true;
        process_.kill();
    });
}

ExerciseCheckRun::~ExerciseCheckRun()
{
    if (!running())
        return;
    // Disconnecting first keeps a finished signal during the waits below from calling ended on an
    // object being destroyed.
    disconnect(&process_, nullptr, this, nullptr);
    // The checker stops the program with everything it started, within a second or so.
    process_.terminate();
    // Three seconds are allowed for a clean stop, then one more for the killed process to be
    // reaped.
    if (!process_.waitForFinished(3000))
        process_.kill();
    process_.waitForFinished(1000);
}

bool ExerciseCheckRun::start(const ExerciseSummary &exercise, const QStringList &program, QString *whyNot)
{
    // A start while running returns false and leaves whyNot untouched.
    if (running())
        return false;
    const QString checker = exerciseCheckerPath();
    if (!QFileInfo(checker).isExecutable()) {
        *whyNot = QStringLiteral("No se encuentra el comprobador de ejercicios (lptlab-check) junto a la placa.");
        std::fprintf(stderr, "lptlab-board: the exercise checker %s is missing\n", qPrintable(checker));
        return false;
    }
    // Each run gets a fresh folder; ended has already removed the previous one.
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) {
        *whyNot = QStringLiteral("No se puede crear una carpeta temporal para la traza: %1.").arg(folder_->errorString());
        return false;
    }
    output_.clear();
    outputTooLarge_ = false;
    tooLate_ = false;
    result_ = {};
    // "--" ends the checker's own options, so the program's arguments after it are not read as the
    // checker's.
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("--vcd"), folder_->filePath(QStringLiteral("traza.vcd")),
                          exercise.path, QStringLiteral("--")};
    // A Python script, unless it can run by itself, runs through Python.
    if (program.first().endsWith(QStringLiteral(".py")) && !QFileInfo(program.first()).isExecutable())
        arguments.append(QStringLiteral("python3"));
    arguments += program;
    process_.start(checker, arguments);
    // The limit in ns is turned into ms plus the grace period and capped for QTimer's int. For
    // example, a 5 s limit (5'000'000'000 ns) gives 5000 + 20000 = 25000 ms.
    watchdog_.start(int(std::min<int64_t>(exercise.timeLimitNs / 1'000'000 + kCheckerGraceMs, INT32_MAX)));
    return true;
}

void ExerciseCheckRun::stop()
{
    if (running())
        process_.terminate();
}

void ExerciseCheckRun::takeOutput()
{
    const QByteArray more = process_.readAllStandardOutput();
    if (outputTooLarge_)
        return;
    // Past the cap, the output is dropped and the checker killed. Reads after that are drained and
    // thrown away, so the buffer stops growing.
    if (output_.size() + more.size() > kLargestReport) {
        outputTooLarge_ = true;
        output_.clear();
        process_.kill();
        return;
    }
    output_ += more;
}

void ExerciseCheckRun::ended(int exitCode, QProcess::ExitStatus status)
{
    // Stopping the watchdog keeps it from firing after the run. takeOutput then picks up any
    // stdout still unread.
    watchdog_.stop();
    takeOutput();
    std::string why;
    // Only exit codes 0 and 1 are taken to carry a report. A parse failure leaves its reason in
    // why for the log line.
    if (status == QProcess::NormalExit && (exitCode == 0 || exitCode == 1))
        result_.report = check::reportFromJson(output_, why);
    if (!result_.report) {
        // An exercise with a mistake says where, as the command does.
        const QJsonObject mistake = QJsonDocument::fromJson(output_).object();
        // Exit 2 with an "error" string is a mistake in the exercise. Its "linea" is quoted only
        // when positive.
        if (status == QProcess::NormalExit && exitCode == 2 && mistake[QStringLiteral("error")].isString())
            result_.whyNoReport = mistake[QStringLiteral("linea")].toInt() > 0
                                      ? QStringLiteral("Error en el ejercicio, línea %1: %2")
                                            .arg(mistake[QStringLiteral("linea")].toInt())
                                            .arg(mistake[QStringLiteral("error")].toString())
                                      : QStringLiteral("Error: %1").arg(mistake[QStringLiteral("error")].toString());
        else if (process_.error() == QProcess::FailedToStart && status == QProcess::CrashExit && exitCode == -1)
            result_.whyNoReport = QStringLiteral("No se pudo arrancar el comprobador de ejercicios (%1).").arg(process_.errorString());
        else
            result_.whyNoReport = outputTooLarge_ ? QStringLiteral("El comprobador de ejercicios dio un informe demasiado largo.")
                                  : tooLate_      ? QStringLiteral("El comprobador de ejercicios no terminó a tiempo y se detuvo.")
                                                  : QStringLiteral("El comprobador de ejercicios terminó sin dar un informe.");
        std::fprintf(stderr, "lptlab-board: no report from the exercise checker (exit %d%s)%s%s\n", exitCode,
                     status == QProcess::CrashExit ? ", crashed or stopped" : "", why.empty() ? "" : ": ", why.c_str());
    } else {
        std::string traceWhy;
        // The trace is read only when there is a report, and before folder_.reset(), which deletes
        // the folder holding the file.
        result_.trace = logic::readVcdFile(folder_->filePath(QStringLiteral("traza.vcd")).toStdString(), traceWhy);
        if (!result_.trace) {
            result_.whyNoTrace = QStringLiteral("No se puede leer la traza de la ejecución.");
            std::fprintf(stderr, "lptlab-board: cannot read the run's trace: %s\n", traceWhy.c_str());
        }
    }
    folder_.reset();
    emit finished();
}
