// lptlab-check: checks a student's program against a lab exercise on a lab
// board of its own, and says in Spanish what it got right and wrong.
//   lptlab-check [--json] [--vcd FILE] EXERCISE -- PROGRAM [ARGS...]
// Exit status 0: passed; 1: failed; 2: a mistake in the exercise file or
// on the command line (or a board that cannot be set up).
#include "check_report.h"
#include "check_run.h"
#include "exercise.h"
#include "report.h"
#include "untrusted_program.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t interrupted = 0;

const char kUsage[] = "Uso: lptlab-check [--json] [--vcd TRAZA.vcd] EJERCICIO.toml -- PROGRAMA [ARGUMENTOS...]\n"
                      "Comprueba un programa con un ejercicio del laboratorio en una placa propia (véase lptlab-check(1)).\n";

int mistake(const check::ExerciseError &error, const std::string &path, bool json)
{
    const std::string where = error.line > 0 ? path + ", línea " + std::to_string(error.line) + ": " : (path.empty() ? "" : path + ": ");
    if (json) {
        std::printf("{\n    \"error\": \"%s\",\n    \"linea\": %d\n}\n", valmire::escaped(error.spanish).c_str(), error.line);
    } else {
        std::printf("Error en el ejercicio %s%s\n", where.c_str(), error.spanish.c_str());
    }
    std::fprintf(stderr, "lptlab-check: %s%s%s\n", valmire::escaped(path).c_str(),
                 error.line > 0 ? (":" + std::to_string(error.line)).c_str() : "", (": " + error.english).c_str());
    return 2;
}

int usage(const std::string &english)
{
    std::fputs(kUsage, stdout);
    std::fprintf(stderr, "lptlab-check: %s\nUsage: lptlab-check [--json] [--vcd FILE.vcd] EXERCISE.toml -- PROGRAM [ARGS...]\n", english.c_str());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    bool json = false;
    std::string vcdPath, exercisePath;
    std::vector<std::string> program;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i)
                program.push_back(argv[i]);
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--vcd") {
            if (++i >= argc)
                return usage("--vcd needs a file");
            vcdPath = argv[i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.starts_with("-")) {
            return usage("unknown option " + valmire::quoted(arg));
        } else if (exercisePath.empty()) {
            exercisePath = arg;
        } else {
            return usage("one exercise only, and the program after --");
        }
    }
    if (exercisePath.empty())
        return usage("no exercise given");
    if (program.empty() || program[0].empty())
        return usage("no program given after --");

    check::Exercise exercise;
    try {
        exercise = check::readExercise(exercisePath);
    } catch (const check::ExerciseError &error) {
        return mistake(error, exercisePath, json);
    }

    // Ctrl+C, or being told to stop: the program is stopped, with all it started.
    struct sigaction stop{};
    stop.sa_handler = [](int) { interrupted = 1; };
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &stop, nullptr);
    check::UntrustedProgram::becomeSubreaper();

    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    check::RunRecord run;
    try {
        run = check::runCheck(exercise, {program, vcdPath}, interrupted);
    } catch (const check::ExerciseError &error) {
        return mistake(error, "", json);
    }
    const check::CheckReport report = check::judgeRun(exercise, exercisePath, program, run);
    if (json) {
        const QByteArray text = check::reportJson(report);
        std::fwrite(text.data(), 1, std::size_t(text.size()), stdout);
    } else {
        std::fputs(check::reportText(report).c_str(), stdout);
    }
    std::fflush(stdout);
    return report.passed ? 0 : 1;
}
