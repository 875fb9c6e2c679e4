/*
 * Checks every submission in a class folder against one exercise, with up to setup.jobs jobs
 * running at once. Each Student moves from Waiting, through Building for C sources, to Checking
 * and then Done; it can also go straight to Done when it cannot run or its job cannot start. run
 * polls the running jobs' pidfds until the nearest deadline, then reaps the ones that ended, kills
 * the ones past their deadline, and hands each one to ended. A check is this same program run with
 * --save-json; its JSON report becomes the student's summary rows. Once all students are done,
 * leftover processes and the scratch folder are removed, and the outcomes are printed and written
 * to resumen.csv.
 */
#include "class_check.h"

#include "child_job.h"
#include "class_summary.h"
#include "first_compiler_error.h"
#include "submissions.h"
#include "untrusted_program.h"

#include "capture_ring.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace check {

namespace {

// A compiler gets this long; its files (the program, its messages) this much room.
constexpr int64_t kBuildLimitNs = 60'000'000'000;
// A check gets the exercise's time limit and this long more before it is taken for stuck.
constexpr int64_t kCheckMarginNs = 30'000'000'000;
// Applied to each job as its file-size limit, so neither a compiler log nor a check's output can
// grow past 64 MiB.
constexpr uint64_t kMostFileBytes = 64 * 1024 * 1024;

// stage, job and the result fields belong together: done sets rows and outcome and moves stage to
// Done, and only then does run report the student.
struct Student {
    Submission submission;
    enum class Stage { Waiting, Building, Checking, Done } stage = Stage::Waiting;
    ChildJob job;
    std::string executable;
    std::vector<SummaryRow> rows;
    std::string outcome; // the line the class's own report gives it
    bool passed = false;
};

// Reads at most `most` bytes; a missing or unreadable file gives an empty string, because gcount
// is then 0.
std::string readFile(const std::string &path, std::size_t most = 1024 * 1024)
{
    std::ifstream file(path, std::ios::binary);
    std::string text(most, '\0');
    file.read(text.data(), std::streamsize(most));
    text.resize(std::size_t(file.gcount()));
    return text;
}

// Returns the stream's state after the write, so a folder that cannot be written to gives false.
bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return bool(file);
}

// The words of `pkg-config --cflags --libs valmire`, the development
// package's line for building a program on the library; empty when it fails.
std::vector<std::string> libraryFlags()
{
    std::vector<std::string> flags;
    FILE *pipe = ::popen("pkg-config --cflags --libs valmire 2>/dev/null", "r");
    if (!pipe)
        return flags;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        line += buffer;
    // A nonzero pclose status (pkg-config failed or the package is unknown) gives no flags, even
    // if some text was read.
    if (::pclose(pipe) != 0)
        return {};
    // The flags are split on whitespace only; shell quoting in pkg-config's output is not
    // honoured.
    std::istringstream words(line);
    for (std::string word; words >> word;)
        flags.push_back(word);
    return flags;
}

// How a job that did not end well ended, in Spanish.
std::string howItEnded(const ChildJob &job, int64_t limitNs)
{
    // Checked before the wait status, because a job killed at its deadline otherwise shows as
    // SIGKILL. The limit is given in whole seconds, truncated: 90.5 s prints as 90.
    if (job.killedAtDeadline())
        return "no terminó en " + std::to_string(limitNs / 1'000'000'000) + " s y se detuvo";
    const int status = job.waitStatus();
    if (WIFSIGNALED(status))
        return std::string("terminó por la señal ") + (sigabbrev_np(WTERMSIG(status)) ? std::string("SIG") + sigabbrev_np(WTERMSIG(status)) : "?");
    return "terminó con el estado " + std::to_string(WEXITSTATUS(status));
}

class ClassCheck {
public:
    explicit ClassCheck(const ClassSetup &setup) : setup_(setup) {}

    int run();

private:
    bool prepare();
    void startNext(Student &student);
    void startCheck(Student &student, const std::vector<std::string> &program);
    void ended(Student &student);
    void builtOrNot(Student &student);
    void checked(Student &student);
    void done(Student &student, std::vector<SummaryRow> rows, std::string outcome);
    std::string reportPath(const Student &student, const std::string &ending) const
    {
        return setup_.outFolder + "/" + student.submission.student + ending;
    }

    // A reference: the caller's ClassSetup must outlive this object, as it does in checkClass.
    const ClassSetup &setup_;
    std::vector<Student> students_;
    std::vector<std::string> flags_;
    std::string scratch_; // the programs built, removed at the end
};

// Reports every failure both in Spanish on stdout and in English on stderr, and returns false so
// that run exits with 2.
bool ClassCheck::prepare()
{
    if (::mkdir(setup_.outFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::printf("No se puede crear la carpeta de los informes %s: %s\n", setup_.outFolder.c_str(), std::strerror(errno));
        std::fprintf(stderr, "lptlab-check: cannot make the reports' folder %s: %s\n", setup_.outFolder.c_str(), std::strerror(errno));
        return false;
    }
    std::string why;
    std::vector<Submission> found = findSubmissions(setup_.folder, setup_.outFolder, why);
    if (!why.empty()) {
        std::printf("No se puede leer la carpeta de la clase %s: %s\n", setup_.folder.c_str(), why.c_str());
        std::fprintf(stderr, "lptlab-check: cannot read the class folder %s: %s\n", setup_.folder.c_str(), why.c_str());
        return false;
    }
    students_.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        students_[i].submission = std::move(found[i]);
    // Library flags are needed only when some submission has to be compiled, so a class without C
    // sources does not depend on pkg-config.
    if (std::any_of(students_.begin(), students_.end(), [](const Student &s) { return s.submission.kind == SubmissionKind::CSources; })) {
        flags_ = libraryFlags();
        if (flags_.empty()) {
            std::printf("No se pueden compilar los programas en C: pkg-config no conoce valmire (instala libvalmire-dev)\n");
            std::fprintf(stderr, "lptlab-check: cannot build C submissions: pkg-config --cflags --libs valmire failed\n");
            return false;
        }
    }
    const char *temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/lptlab-class-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::printf("No se puede crear una carpeta temporal: %s\n", std::strerror(errno));
        std::fprintf(stderr, "lptlab-check: cannot make a scratch folder: %s\n", std::strerror(errno));
        return false;
    }
    scratch_ = pattern;
    return true;
}

// Unrunnable submissions finish here without a job, so the caller sees no job running and does not
// count it; the other kinds start one job, a check or a compile.
void ClassCheck::startNext(Student &student)
{
    const Submission &submission = student.submission;
    std::string why;
    switch (submission.kind) {
    case SubmissionKind::Unrunnable:
        writeFile(reportPath(student, ".txt"), "No se comprobó: " + submission.whyUnrunnable + "\n");
        done(student, {{submission.student, "entrega", false, submission.whyUnrunnable, "código C, Python o un ejecutable", ""}},
             "no se comprobó: " + submission.whyUnrunnable);
        return;
    case SubmissionKind::Python:
        // Debian's own interpreter, the one the project's Python module is made for.
        startCheck(student, {::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3", submission.files.front()});
        return;
    case SubmissionKind::Executable:
        startCheck(student, {submission.files.front()});
        return;
    case SubmissionKind::CSources: {
        // The executable is named after the student's index in students_, which keeps the names
        // unique inside the scratch folder whatever the students' names are.
        student.executable = scratch_ + "/" + std::to_string(&student - students_.data());
        std::vector<std::string> argv{"cc", "-o", student.executable};
        argv.insert(argv.end(), submission.files.begin(), submission.files.end());
        argv.insert(argv.end(), flags_.begin(), flags_.end());
        student.stage = Student::Stage::Building;
        // stdout and stderr both go to the compile log, which builtOrNot later reads for the first
        // error.
        if (!student.job.start(argv, reportPath(student, "-compilacion.txt"), reportPath(student, "-compilacion.txt"), kMostFileBytes,
                               valmire::captureClockNs() + kBuildLimitNs, why)) {
            std::fprintf(stderr, "lptlab-check: %s: cannot run the compiler: %s\n", submission.student.c_str(), why.c_str());
            done(student, {{submission.student, "compilación", false, "no se pudo ejecutar el compilador", "", ""}},
                 "no se pudo compilar");
        }
        return;
    }
    }
}

// The check runs this program itself, saving its JSON report and taking the student's program
// after "--". Its stdout becomes the student's .txt report; stderr is left as ours.
void ClassCheck::startCheck(Student &student, const std::vector<std::string> &program)
{
    std::vector<std::string> argv{setup_.self, "--save-json", reportPath(student, ".json"), setup_.exercisePath, "--"};
    argv.insert(argv.end(), program.begin(), program.end());
    std::string why;
    // The stale JSON from an earlier run is removed first, so that a check which dies before
    // writing its report yields no rows instead of old ones.
    student.stage = Student::Stage::Checking;
    ::unlink(reportPath(student, ".json").c_str());
    // The deadline is the exercise's limit plus a margin, so the check itself can report a timeout
    // before it is killed as stuck.
    if (!student.job.start(argv, reportPath(student, ".txt"), "", kMostFileBytes,
                           valmire::captureClockNs() + setup_.timeLimitNs + kCheckMarginNs, why)) {
        std::fprintf(stderr, "lptlab-check: %s: cannot start its check: %s\n", student.submission.student.c_str(), why.c_str());
        done(student, {{student.submission.student, "comprobación", false, "no se pudo empezar la comprobación", "", ""}},
             "no se pudo comprobar");
    }
}

void ClassCheck::ended(Student &student)
{
    if (student.stage == Student::Stage::Building)
        builtOrNot(student);
    else
        checked(student);
}

// A build counts as good only if it was not killed, exited with 0 and the executable exists. An
// empty log is then deleted, and the same job slot goes on to the check.
void ClassCheck::builtOrNot(Student &student)
{
    const std::string logPath = reportPath(student, "-compilacion.txt");
    const int status = student.job.waitStatus();
    struct stat info{};
    if (!student.job.killedAtDeadline() && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::stat(student.executable.c_str(), &info) == 0) {
        if (::stat(logPath.c_str(), &info) == 0 && info.st_size == 0)
            ::unlink(logPath.c_str());
        startCheck(student, {student.executable});
        return;
    }
    // If no compiler error can be picked from the log, the reason given is how the compiler ended.
    std::string error = firstCompilerError(readFile(logPath), setup_.folder);
    if (error.empty())
        error = "el compilador " + howItEnded(student.job, kBuildLimitNs);
    writeFile(reportPath(student, ".txt"), "No compila: " + error + "\n(los mensajes del compilador están en "
                                               + student.submission.student + "-compilacion.txt)\n");
    done(student, {{student.submission.student, "compilación", false, error, "que compile", "El programa no compila"}},
         "no compila: " + error);
}

// A report with no rows (missing, not JSON, or lacking its keys) becomes one failing row that says
// how the check ended.
void ClassCheck::checked(Student &student)
{
    std::vector<SummaryRow> rows = rowsOfReport(student.submission.student, QByteArray::fromStdString(readFile(reportPath(student, ".json"))));
    if (rows.empty()) {
        const std::string why = "la comprobación " + howItEnded(student.job, setup_.timeLimitNs + kCheckMarginNs) + " sin dar su informe";
        done(student, {{student.submission.student, "comprobación", false, why, "", ""}}, why);
        return;
    }
    // criteria starts at -1 and passed skips "ejecución", so the execution row is in neither
    // count: the execution row plus 3 criteria with 2 passed gives "2 de 3 criterios".
    int passed = 0, criteria = -1;
    for (const SummaryRow &row : rows) {
        passed += row.passed && row.criterion != "ejecución" ? 1 : 0;
        ++criteria;
    }
    // all includes the execution row, so a program that ran badly fails even when every criterion
    // passed.
    const bool all = std::all_of(rows.begin(), rows.end(), [](const SummaryRow &row) { return row.passed; });
    const std::string counted = std::to_string(passed) + " de " + std::to_string(criteria) + (criteria == 1 ? " criterio" : " criterios");
    done(student, std::move(rows), all ? "SUPERADO (" + counted + ")" : "NO SUPERADO (" + counted + " bien)");
    // Set after done, because done resets passed to false.
    student.passed = all;
}

void ClassCheck::done(Student &student, std::vector<SummaryRow> rows, std::string outcome)
{
    student.stage = Student::Stage::Done;
    student.rows = std::move(rows);
    student.outcome = std::move(outcome);
    student.passed = false;
}

// Returns 2 if prepare fails or the summary cannot be written. Otherwise it returns 0 when every
// student passed and 1 if not.
int ClassCheck::run()
{
    if (!prepare())
        return 2;
    for (;;) {
        // Jobs are counted again on every pass because the reaping below can finish a job or
        // replace it (a build followed by its check).
        std::size_t running = 0;
        for (Student &student : students_)
            running += student.job.running() ? 1 : 0;
        for (Student &student : students_)
            if (running < std::size_t(std::max(1, setup_.jobs)) && student.stage == Student::Stage::Waiting) {
                startNext(student);
                running += student.job.running() ? 1 : 0;
            }
        // The loop ends only when no job is running and no student is still waiting.
        if (running == 0 && std::none_of(students_.begin(), students_.end(),
                                          [](const Student &s) { return s.stage == Student::Stage::Waiting; }))
            break;
        std::vector<pollfd> ends;
        int64_t nearest = INT64_MAX;
        for (Student &student : students_)
            if (student.job.running()) {
                ends.push_back({student.job.endedFd(), POLLIN, 0});
                nearest = std::min(nearest, student.job.deadlineNs());
            }
        // Waits until just past the nearest deadline: with 2.5 ms left, 2 + 1 = 3 ms. The wait is
        // capped at 1 s, or at 10 ms when some job has no pidfd. With no jobs running, poll
        // returns at once.
        const int64_t waitMs = nearest == INT64_MAX ? 0 : std::max<int64_t>(0, (nearest - valmire::captureClockNs()) / 1'000'000 + 1);
        // Without a descriptor to wait on (a very old kernel), a look every 10 ms.
        const bool canWait = std::all_of(ends.begin(), ends.end(), [](const pollfd &p) { return p.fd >= 0; });
        ::poll(ends.data(), ends.size(), int(std::min<int64_t>(waitMs, canWait ? 1000 : 10)));
        const int64_t now = valmire::captureClockNs();
        for (Student &student : students_) {
            if (!student.job.running())
                continue;
            // A job that ended is handled before the deadline test, so one that finished in time
            // is never killed.
            if (student.job.reapIfEnded()) {
                ended(student);
            } else if (now >= student.job.deadlineNs()) {
                student.job.kill();
                ended(student);
            }
        }
    }
    // What a check's program left behind when its check was killed came back to us: stopped.
    UntrustedProgram strays;
    // This runs after every job has been reaped, so anything still alive came from programs the
    // checks ran.
    if (const int left = strays.killEverything())
        std::fprintf(stderr, "lptlab-check: stopped %d processes the checks left behind\n", left);
    // FTW_DEPTH removes each file before its folder. The callback returns 0 either way, so the
    // walk goes on past a failed removal.
    if (!scratch_.empty())
        ::nftw(scratch_.c_str(), [](const char *path, const struct stat *, int, FTW *) { return ::remove(path) == 0 ? 0 : 0; }, 16,
               FTW_DEPTH | FTW_PHYS);

    std::vector<SummaryRow> rows;
    // Starts false for an empty class, so a folder with no submissions returns 1.
    bool allPassed = !students_.empty();
    std::printf("Clase: %s (%zu entregas)\n", setup_.folder.c_str(), students_.size());
    for (const Student &student : students_) {
        rows.insert(rows.end(), student.rows.begin(), student.rows.end());
        allPassed = allPassed && student.passed;
        std::printf("  %s  %s: %s\n", student.passed ? "Bien" : "MAL ", student.submission.student.c_str(), student.outcome.c_str());
    }
    const std::string summary = setup_.outFolder + "/resumen.csv";
    // The per-student lines are already printed when this fails, but the run still returns 2.
    if (!writeFile(summary, summaryCsv(rows))) {
        std::printf("No se puede escribir el resumen %s\n", summary.c_str());
        std::fprintf(stderr, "lptlab-check: cannot write %s\n", summary.c_str());
        return 2;
    }
    std::printf("Informes en %s; resumen en %s\n", setup_.outFolder.c_str(), summary.c_str());
    return allPassed ? 0 : 1;
}

} // namespace

// Trailing slashes are dropped but one character is always kept: "clase/" gives "clase-informes",
// and "/" gives "/-informes".
std::string defaultReportsFolder(const std::string &folder)
{
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed + "-informes";
}

int checkClass(const ClassSetup &setup)
{
    // Called before any job is started, so that the leftover processes that run cleans up at the
    // end come back to this process.
    UntrustedProgram::becomeSubreaper();
    return ClassCheck(setup).run();
}

} // namespace check
