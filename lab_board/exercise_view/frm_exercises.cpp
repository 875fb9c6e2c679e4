/*
 * A window that lists the installed exercises and any opened from a file, shows the chosen one's
 * statement, and checks a student's program against it through an ExerciseCheckRun. exercises_ and
 * the list's rows grow together, one entry per row, which is how showChosen and runChosen map the
 * current row back to its summary. runChosen checks the choice and the program path, builds the
 * argument list and starts the check. The check's finished signal brings showResult, which writes
 * the verdict and report, hands the trace to the window analyser_ returns, and announces the
 * outcome for screen readers. showRunning disables the run button and the list while a check is
 * running, so only one runs at a time.
 */
#include "frm_exercises.h"

#include "announcement.h"
#include "focus_announcements.h"
#include "exercise_check_run.h"
#include "frm_logic_trace.h"
#include "twips.h"
#include "window_placement.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passing the size converts the whole byte string rather than stopping at a nul byte.
QString text(const std::string &utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// A read-only text the keyboard reaches and reads line by line.
QPlainTextEdit *readOnlyText(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setReadOnly(true);
    // Read-only with keyboard selection keeps a caret that can move line by line. Tab changes
    // focus, so the field does not trap the Tab key.
    edit->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    edit->setTabChangesFocus(true);
    return edit;
}

QPushButton *button(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *made = new QPushButton(label, parent);
    made->setObjectName(objectName);
    return made;
}

} // namespace

// analyser_ is called each time the analyser window is wanted, so it must return a window on every
// call. check_ is a child of this window, so it goes with it, and its destructor stops a check
// still running.
frmExercises::frmExercises(std::function<frmLogicTrace *()> analyser, QWidget *parent)
    : QWidget(parent, Qt::Window), analyser_(std::move(analyser)), check_(new ExerciseCheckRun(this))
{
    setObjectName(QStringLiteral("frmExercises"));
    setWindowTitle(QStringLiteral("Ejercicios de la placa"));

    // The & marks the Alt shortcut, and setBuddy sends that shortcut's focus to the list.
    auto *listCaption = new QLabel(QStringLiteral("Ejercicios &preparados:"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstExercises"));
    list_->setAccessibleName(QStringLiteral("Ejercicios preparados"));
    announceCurrentItemOnFocus(list_);
    listCaption->setBuddy(list_);
    auto *open = button(QStringLiteral("&Abrir otro ejercicio…"), QStringLiteral("cmdOpenExercise"), this);
    open->setAccessibleName(QStringLiteral("Abrir otro ejercicio de un archivo"));

    auto *statementCaption = new QLabel(QStringLiteral("&Enunciado:"), this);
    statement_ = readOnlyText(QStringLiteral("txtExerciseStatement"), QStringLiteral("Enunciado del ejercicio"), this);
    statementCaption->setBuddy(statement_);

    auto *programCaption = new QLabel(QStringLiteral("P&rograma:"), this);
    program_ = new QLineEdit(this);
    program_->setObjectName(QStringLiteral("txtProgram"));
    program_->setAccessibleName(QStringLiteral("Programa que se comprueba"));
    announceFocusBeforeCaret(program_);
    program_->setPlaceholderText(QStringLiteral("Ruta del programa o del guion de Python"));
    programCaption->setBuddy(program_);
    auto *browse = button(QStringLiteral("E&xaminar…"), QStringLiteral("cmdBrowseProgram"), this);
    browse->setAccessibleName(QStringLiteral("Examinar: elegir el programa"));
    auto *argumentsCaption = new QLabel(QStringLiteral("Ar&gumentos:"), this);
    arguments_ = new QLineEdit(this);
    arguments_->setObjectName(QStringLiteral("txtArguments"));
    arguments_->setAccessibleName(QStringLiteral("Argumentos del programa"));
    announceFocusBeforeCaret(arguments_);
    argumentsCaption->setBuddy(arguments_);

    run_ = button(QStringLiteral("E&jecutar y comprobar"), QStringLiteral("cmdRunExercise"), this);
    // As the default button, it is the one Enter presses in this window.
    run_->setDefault(true);
    stop_ = button(QStringLiteral("&Detener"), QStringLiteral("cmdStopExercise"), this);
    stop_->setAccessibleName(QStringLiteral("Detener el programa"));
    showTrace_ = button(QStringLiteral("Ver en el a&nalizador"), QStringLiteral("cmdShowRunTrace"), this);
    showTrace_->setAccessibleName(QStringLiteral("Ver la ejecución en el analizador lógico"));
    verdict_ = new QLabel(QStringLiteral("Elija un ejercicio y su programa."), this);
    verdict_->setObjectName(QStringLiteral("lblExerciseVerdict"));
    verdict_->setWordWrap(true);

    auto *reportCaption = new QLabel(QStringLiteral("&Informe:"), this);
    report_ = readOnlyText(QStringLiteral("txtExerciseReport"), QStringLiteral("Informe de la comprobación"), this);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reportCaption->setBuddy(report_);

    auto *grid = new QGridLayout;
    grid->addWidget(programCaption, 0, 0);
    grid->addWidget(program_, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(argumentsCaption, 1, 0);
    grid->addWidget(arguments_, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {run_, stop_, showTrace_})
        buttons->addWidget(each);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listCaption);
    layout->addWidget(list_, 2);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addWidget(statementCaption);
    layout->addWidget(statement_, 2);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(verdict_);
    layout->addWidget(reportCaption);
    layout->addWidget(report_, 3);

    // Rows are added before currentRowChanged is connected, and setCurrentRow(0) comes after, so
    // selecting the first row fills the statement once.
    for (const ExerciseSummary &exercise : readyExercises())
        addExercise(exercise);
    connect(list_, &QListWidget::currentRowChanged, this, &frmExercises::showChosen);
    connect(open, &QPushButton::clicked, this, &frmExercises::openOwnExercise);
    connect(browse, &QPushButton::clicked, this, &frmExercises::chooseProgram);
    connect(program_, &QLineEdit::returnPressed, this, &frmExercises::runChosen);
    connect(arguments_, &QLineEdit::returnPressed, this, &frmExercises::runChosen);
    connect(run_, &QPushButton::clicked, this, &frmExercises::runChosen);
    // Stop only asks the checker to stop. The result still arrives through finished and
    // showResult.
    connect(stop_, &QPushButton::clicked, check_, &ExerciseCheckRun::stop);
    connect(check_, &ExerciseCheckRun::finished, this, &frmExercises::showResult);
    connect(showTrace_, &QPushButton::clicked, this, [this] {
        frmLogicTrace *window = analyser_();
        window->show();
        window->raise();
        window->activateWindow();
    });
    // showRunning never touches showTrace_, so it stays disabled here until a run brings a trace.
    showRunning(false);
    showTrace_->setEnabled(false);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    else
        statement_->setPlainText(QStringLiteral("No hay ejercicios preparados instalados: abra uno con «Abrir otro ejercicio»."));
    // twips sizes the window in proportion to the screen's resolution rather than in raw pixels.
    resize(twips(9000), twips(8400));
}

void frmExercises::addExercise(const ExerciseSummary &exercise)
{
    exercises_.append(exercise);
    // An unusable exercise still gets its row and entry, so its statement, which holds what is
    // wrong, can be read and is given as the reason when run.
    list_->addItem(exercise.usable ? exercise.title : QStringLiteral("%1 (con errores)").arg(exercise.title));
}

void frmExercises::showChosen()
{
    const int row = list_->currentRow();
    // The row is -1 when no row is current; the size check keeps the index inside exercises_.
    if (row < 0 || row >= exercises_.size())
        return;
    const ExerciseSummary &exercise = exercises_[row];
    // A usable exercise shows its title, a blank line and the statement. An unusable one shows the
    // statement alone.
    statement_->setPlainText(exercise.usable ? exercise.title + QStringLiteral("\n\n") + exercise.statement : exercise.statement);
}

void frmExercises::openOwnExercise()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir un ejercicio"), QString(),
                                                      QStringLiteral("Ejercicios (*.toml);;Todos los archivos (*)"));
    if (path.isEmpty())
        return;
    // The new exercise becomes the last row, usable or not, and selecting it shows its statement.
    addExercise(readExerciseSummary(path));
    list_->setCurrentRow(list_->count() - 1);
}

void frmExercises::chooseProgram()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Elegir el programa"), program_->text(),
                                                      QStringLiteral("Programas y guiones de Python (*);;Guiones de Python (*.py)"));
    if (!path.isEmpty())
        program_->setText(path);
}

// The checks run in order and the first failing one sets why. With any reason set, nothing starts
// and the reason is shown and announced.
void frmExercises::runChosen()
{
    if (check_->running())
        return;
    const int row = list_->currentRow();
    QString why;
    QStringList program;
    if (row < 0 || row >= exercises_.size())
        why = QStringLiteral("Elija primero un ejercicio.");
    else if (!exercises_[row].usable)
        why = exercises_[row].statement;
    else if (program_->text().trimmed().isEmpty())
        why = QStringLiteral("Escriba la ruta de su programa, o elíjalo con «Examinar».");
    if (why.isEmpty()) {
        const QString path = program_->text().trimmed();
        // A path with a folder is the file's, from wherever the board was
        // started; a bare name is looked up as the shell would.
        program.append(path.contains(QLatin1Char('/')) ? QFileInfo(path).absoluteFilePath() : path);
        // splitCommand honours quotes, so «"a b" c» gives the two arguments "a b" and "c".
        program += QProcess::splitCommand(arguments_->text());
        // The title is kept for showResult, which words the analyser's caption with it.
        runTitle_ = exercises_[row].title;
        report_->clear();
        // When start fails, control falls through to show its reason, and the report stays
        // cleared.
        if (check_->start(exercises_[row], program, &why)) {
            verdict_->setText(QStringLiteral("Comprobando «%1»…").arg(runTitle_));
            announce(this, verdict_->text());
            showRunning(true);
            return;
        }
    }
    verdict_->setText(why);
    announce(this, why);
}

void frmExercises::showRunning(bool running)
{
    run_->setEnabled(!running);
    stop_->setEnabled(running);
    list_->setEnabled(!running);
}

void frmExercises::showResult()
{
    // Focus is read before showRunning disables stop_, since disabling the focused button moves
    // focus away.
    const bool hadFocus = stop_->hasFocus();
    showRunning(false);
    if (hadFocus)
        report_->setFocus(); // not left on a button that went grey
    CheckedRun &result = check_->result();
    if (!result.report) {
        verdict_->setText(result.whyNoReport);
        report_->setPlainText(result.whyNoReport);
        announce(this, result.whyNoReport);
        emit runShown();
        return;
    }
    const check::CheckReport &report = *result.report;
    verdict_->setText(verdictText(report));
    report_->setPlainText(reportShown(report));
    if (result.trace) {
        const auto span = firstFailureSpan(report);
        // The span, when there is one, lets the analyser put its A and B cursors on the first
        // failure; the caption says so.
        analyser_()->showRun(*result.trace->trace, result.trace->tickNs, span,
                             QStringLiteral("Ejecución de «%1» en la placa de la comprobación%2. Pulse Continuar para volver a grabar esta placa.")
                                 .arg(runTitle_, span ? QStringLiteral(", con los cursores en el primer fallo") : QString()));
        result.trace.reset(); // the analyser holds its own copy
        showTrace_->setEnabled(true);
    } else {
        report_->appendPlainText(result.whyNoTrace);
    }
    announce(this, verdict_->text());
    emit runShown();
}

// The counts and nouns agree. For example, 3 criteria with 1 passed gives "2 de 3 criterios
// fallidos". With no failed criteria but a failed execution, it ends "; la ejecución falló".
QString frmExercises::verdictText(const check::CheckReport &report)
{
    const int total = int(report.criteria.size());
    const int failed = total - report.passedCount;
    // The noun agrees with the total: "1 de 1 criterio", "1 de 3 criterios".
    const QString criteria = total == 1 ? QStringLiteral("criterio") : QStringLiteral("criterios");
    if (report.passed)
        return QStringLiteral("Ejercicio superado: %1 de %2 %3 bien.").arg(report.passedCount).arg(total).arg(criteria);
    QString verdict = QStringLiteral("Ejercicio no superado: %1 de %2 %3 %4")
                          .arg(failed)
                          .arg(total)
                          .arg(criteria, total == 1 ? QStringLiteral("fallido") : QStringLiteral("fallidos"));
    if (!report.execution.passed)
        verdict += failed ? QStringLiteral(", y la ejecución falló") : QStringLiteral("; la ejecución falló");
    return verdict + QLatin1Char('.');
}

QString frmExercises::reportShown(const check::CheckReport &report)
{
    QString shown = verdictText(report) + QLatin1Char('\n');
    if (!report.execution.passed)
        shown += QStringLiteral("Falla la ejecución: %1\n").arg(text(report.execution.measured));
    for (const check::CriterionOutcome &outcome : report.criteria)
        if (!outcome.verdict.passed)
            shown += QStringLiteral("Falla el criterio %1: %2\n").arg(outcome.number).arg(text(outcome.message));
    // The hint about the cursors is added only when firstFailureSpan finds a timed failure.
    if (firstFailureSpan(report))
        shown += QStringLiteral("El analizador lógico muestra el primer fallo entre sus cursores A y B.\n");
    return shown + QStringLiteral("\nInforme completo:\n") + text(check::reportText(report));
}

// The first failing criterion with a time (atNs ≥ 0) gives the span, shifted by report.startNs,
// and its end is never before its start. For example, with startNs 1000, atNs 200 and untilNs 150,
// the span is (1200, 1200).
std::optional<std::pair<int64_t, int64_t>> frmExercises::firstFailureSpan(const check::CheckReport &report)
{
    for (const check::CriterionOutcome &outcome : report.criteria) {
        const check::Verdict &verdict = outcome.verdict;
        if (!verdict.passed && verdict.atNs >= 0)
            return std::pair{report.startNs + verdict.atNs, report.startNs + std::max(verdict.untilNs, verdict.atNs)};
    }
    return std::nullopt;
}
