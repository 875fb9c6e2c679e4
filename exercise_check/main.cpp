// lptlab-check: checks a student's program against a lab exercise on a lab
// board of its own, and says in Spanish what it got right and wrong.
//   lptlab-check [--json] [--vcd FILE] [--save-json FILE] EXERCISE -- PROGRAM [ARGS...]
//   lptlab-check EXERCISE --class FOLDER [--out FOLDER] [--jobs N]
// Exit status 0: passed; 1: failed; 2: a mistake in the exercise file or
// on the command line (or a board that cannot be set up).
#include "check_report.h"
#include "class_check.h"
#include "check_run.h"
#include "exercise.h"
#include "report.h"
#include "untrusted_program.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Set only by the signal handler below and handed to runCheck; volatile sig_atomic_t is the type a
// handler may write and the rest of the program still see.
volatile sig_atomic_t interrupted = 0;

// The Spanish usage goes to stdout, where the report goes; usage() adds an English copy on stderr.
const char kUsage[] = "Uso: lptlab-check [--json] [--vcd TRAZA.vcd] [--save-json INFORME.json] EJERCICIO.toml -- PROGRAMA [ARGUMENTOS...]\n"
                      "     lptlab-check EJERCICIO.toml --class CARPETA [--out INFORMES] [--jobs N]\n"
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

// Shows the Spanish usage on stdout and the reason, with an English usage, on stderr; every
// command-line mistake ends with status 2.
int usage(const std::string &english)
{
    std::fputs(kUsage, stdout);
    std::fprintf(stderr, "lptlab-check: %s\nUsage: lptlab-check [--json] [--vcd FILE.vcd] [--save-json FILE.json] EXERCISE.toml -- PROGRAM [ARGS...]\n"
                         "       lptlab-check EXERCISE.toml --class FOLDER [--out FOLDER] [--jobs N]\n", english.c_str());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    bool json = false;
    std::string vcdPath, exercisePath, jsonPath, classFolder, outFolder;
    // The default is the online core count; if sysconf fails and gives -1, the std::max(1L, jobs)
    // below still makes it 1.
    long jobs = ::sysconf(_SC_NPROCESSORS_ONLN);
    std::vector<std::string> program;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Everything after "--" is the program and its arguments, dashes included, and the outer
        // loop ends here.
        if (arg == "--") {
            for (++i; i < argc; ++i)
                program.push_back(argv[i]);
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--vcd") {
            if (++i >= argc)
                return usage("--vcd needs a file");
            vcdPath = argv[i];
        } else if (arg == "--save-json" || arg == "--class" || arg == "--out") {
            // An empty file or folder name is refused for these three options, but not for --vcd.
            if (++i >= argc || !*argv[i])
                return usage(arg + " needs a file or folder");
            (arg == "--save-json" ? jsonPath : arg == "--class" ? classFolder : outFolder) = argv[i];
        } else if (arg == "--jobs" || arg == "-j") {
            char *end = nullptr;
            // With no value, end stays null and jobs 0, so the check below refuses it; "4x" leaves
            // end on 'x' and is refused too.
            jobs = ++i < argc ? std::strtol(argv[i], &end, 10) : 0;
            if (!end || *end || jobs < 1 || jobs > 256)
                return usage(arg + " needs a number of checks at once, 1 to 256");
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
    // Class mode checks a whole folder, so the options for one program's run make no sense with
    // it.
    if (!classFolder.empty() && (!program.empty() || json || !vcdPath.empty() || !jsonPath.empty()))
        return usage("--class checks a folder: no program after --, nor --json, --vcd or --save-json");
    if (classFolder.empty() && !outFolder.empty())
        return usage("--out goes with --class");
    if (classFolder.empty() && (program.empty() || program[0].empty()))
        return usage("no program given after --");

    check::Exercise exercise;
    try {
        // The exercise is read before either mode, so a mistake in it ends with status 2 before
        // anything is run.
        exercise = check::readExercise(exercisePath);
    } catch (const check::ExerciseError &error) {
        return mistake(error, exercisePath, json);
    }

    if (!classFolder.empty()) {
        char self[4096];
        // readlink does not end the text with a zero byte, hence room for one less and the
        // terminator written below.
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return usage("cannot find this program's own file");
        self[length] = '\0';
        // realpath with a null buffer allocates the result, which is freed once copied; if it
        // fails, the path as given is used.
        char *exerciseFile = ::realpath(exercisePath.c_str(), nullptr);
        const std::string absoluteExercise = exerciseFile ? exerciseFile : exercisePath;
        std::free(exerciseFile);
        return check::checkClass({self, absoluteExercise, exercise.timeLimitNs, classFolder,
                                  outFolder.empty() ? check::defaultReportsFolder(classFolder) : outFolder, int(std::max(1L, jobs))});
    }

    // Ctrl+C, or being told to stop: the program is stopped, with all it started.
    struct sigaction stop{};
    // The handler only sets the flag; a lambda with no captures converts to the plain function
    // pointer that sa_handler needs.
    stop.sa_handler = [](int) { interrupted = 1; };
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &stop, nullptr);
    check::UntrustedProgram::becomeSubreaper();

    // Qt gets only argv[0], so it never sees the checker's options or the program's arguments;
    // qtArgc must outlive app, as QCoreApplication keeps a reference to it.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    check::RunRecord run;
    try {
        // Errors during the run, such as a board that cannot be set up, have no file or line,
        // hence the empty path.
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
    // The report is flushed before the file is written, so it comes out before any write error on
    // stderr.
    std::fflush(stdout);
    if (!jsonPath.empty()) {
        const QByteArray text = check::reportJson(report);
        FILE *file = std::fopen(jsonPath.c_str(), "w");
        // Opening, writing all bytes and closing must all succeed; a failed save gives status 2
        // even for a program that passed.
        if (!file || std::fwrite(text.data(), 1, std::size_t(text.size()), file) != std::size_t(text.size()) || std::fclose(file) != 0) {
            std::fprintf(stderr, "lptlab-check: cannot write the report to %s: %s\n", valmire::quoted(jsonPath).c_str(), std::strerror(errno));
            return 2;
        }
    }
    return report.passed ? 0 : 1;
}
