// The board's exercises window, driven as a student drives it: opened from
// the board by its Alt key, a ready exercise picked, a real program (an
// example, right or too fast) checked through the real checker, the report
// and the verdict heard, and the board's analyser showing the run with its
// cursors on the stretch that failed. A program that hangs is stopped at the
// exercise's limit while the window goes on answering; a teacher's file with
// a mistake says where. With LPTLAB_SHOTS set, the exercises window, the
// analyser and the board are saved there after the failing run.
#include "board_answers.h"
#include "check_report.h"
#include "exercise.h"
#include "frm_exercises.h"
#include "frm_lab_board.h"
#include "frm_logic_trace.h"
#include "logic_trace.h"
#include "pin_levels.h"
#include "test_support.h"
#include "timing_diagram.h"
#include "trace_recorder.h"

#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A check runs the exercise's time limit (10 s for the count here) and more on a loaded machine.
constexpr int kRunWaitMs = 60000;
} // namespace

class ExerciseViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensFromTheBoardByKeyboard();
    void reportVerdictAndCursors_data();
    void reportVerdictAndCursors();
    void hangingProgramStoppedWhileTheWindowAnswers();
    void teachersFileWithAMistakeSaysWhere();
    void reportFromJsonGivesTheSameLines();

private:
    template <class T> T *part(const char *name) { return view_->findChild<T *>(QLatin1String(name)); }
    void openOwnExercise(const QString &path);
    bool runAndWait(const QString &program, const QString &arguments);
    QString spoken() const;

    QTemporaryDir runtime_;
    QTemporaryDir files_;
    std::unique_ptr<frmLabBoard> board_;
    frmExercises *view_ = nullptr;
};

void ExerciseViewTest::initTestCase()
{
    useSimulatedPortIn(runtime_);
    board_ = std::make_unique<frmLabBoard>();
    board_->show();
    QVERIFY(boardAnswers(0x378));
}

void ExerciseViewTest::cleanupTestCase() { board_.reset(); }

QString ExerciseViewTest::spoken() const
{
    const QWidget *notice = view_->findChild<QWidget *>(QStringLiteral("spokenNotice"));
    return notice && notice->isVisible() ? notice->accessibleName() : QString();
}

void ExerciseViewTest::opensFromTheBoardByKeyboard()
{
    // Beside the analyser's button, on its row: the board keeps its size.
    auto *exercises = board_->findChild<QPushButton *>(QStringLiteral("cmdExercises"));
    auto *analyser = board_->findChild<QPushButton *>(QStringLiteral("cmdLogicTrace"));
    QVERIFY(exercises && analyser);
    QCOMPARE(exercises->mapTo(board_.get(), QPoint()).y(), analyser->mapTo(board_.get(), QPoint()).y());

    board_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(board_.get()));
    QTest::keyClick(board_.get(), Qt::Key_E, Qt::AltModifier);
    // A button's Alt key clicks it as it is drawn pressed: a moment later.
    QTRY_VERIFY((view_ = board_->findChild<frmExercises *>()));
    QVERIFY(QTest::qWaitForWindowExposed(view_));

    // The ready exercises, from the source's folder in a build tree.
    auto *list = part<QListWidget>("lstExercises");
    QStringList titles;
    for (int row = 0; row < list->count(); ++row)
        titles << list->item(row)->text();
    QVERIFY2(titles.contains(QStringLiteral("Contar en binario con los LED a 2 Hz")), qPrintable(titles.join(", ")));
    QCOMPARE(titles.size(), 8);
    list->setCurrentRow(int(titles.indexOf(QStringLiteral("Contar en binario con los LED a 2 Hz"))));
    QVERIFY(part<QPlainTextEdit>("txtExerciseStatement")->toPlainText().contains(QStringLiteral("cada número encendido medio segundo")));

    // Every control the keyboard reaches has a Spanish name for a screen reader.
    for (QWidget *widget : view_->findChildren<QWidget *>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }
    QVERIFY(part<QPlainTextEdit>("txtExerciseReport")->focusPolicy() & Qt::TabFocus);
}

// Starts the chosen exercise's check and waits for what it gives.
bool ExerciseViewTest::runAndWait(const QString &program, const QString &arguments)
{
    part<QLineEdit>("txtProgram")->setText(program);
    part<QLineEdit>("txtArguments")->setText(arguments);
    QSignalSpy shown(view_, &frmExercises::runShown);
    view_->activateWindow();
    if (!QTest::qWaitForWindowActive(view_))
        return false;
    part<QPushButton>("cmdRunExercise")->click();
    return shown.wait(kRunWaitMs);
}

void ExerciseViewTest::reportVerdictAndCursors_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("lines"); // in the report, in this order
    QTest::addColumn<qint64>("failedHeldNs"); // the failure's stretch, or 0 for none

    QTest::newRow("counting at 2 Hz") << "500" << "Ejercicio superado: 1 de 1 criterio bien."
                                      << QStringList{R"(^Informe completo:$)", R"(^Ejercicio: Contar en binario con los LED a 2 Hz$)",
                                                     R"(^  Bien  Ejecución: )", R"(^  Bien  1\. D0-D7 mostró los 8 valores en orden)",
                                                     R"(^Resultado: SUPERADO \(1 de 1 criterio\)$)"}
                                      << qint64(0);
    QTest::newRow("counting too fast") << "300" << "Ejercicio no superado: 1 de 1 criterio fallido."
                                       << QStringList{R"(^Ejercicio no superado: 1 de 1 criterio fallido\.$)",
                                                      R"(^Falla el criterio 1: Los LED deben contar 0, 1, 2)",
                                                      R"(^El analizador lógico muestra el primer fallo entre sus cursores A y B\.$)",
                                                      R"(^Informe completo:$)",
                                                      R"(^  MAL   1\. D0-D7 = 0x0[0-7] durante 3\d\d ms; se pedían 500 ms ± 10 % cada uno$)",
                                                      R"(^        → Los LED deben contar)",
                                                      R"(^Resultado: NO SUPERADO \(0 de 1 criterio bien\)$)"}
                                       << qint64(300'000'000);
}

void ExerciseViewTest::reportVerdictAndCursors()
{
    QFETCH(QString, arguments);
    QFETCH(QString, verdict);
    QFETCH(QStringList, lines);
    QFETCH(qint64, failedHeldNs);
    QVERIFY(view_);
    // The ready exercise with more time than its 5 s: on a machine loaded
    // by others, a program can take a second or more to start, and the count
    // would be cut short whatever the window does.
    if (!QFile::exists(files_.filePath(QStringLiteral("contar.toml")))) {
        QFile ready(readyExerciseFolders().last() + QStringLiteral("/contar_binario.toml"));
        QVERIFY(ready.open(QIODevice::ReadOnly));
        QByteArray text = ready.readAll();
        QVERIFY(text.contains("tiempo_limite_s = 5\n"));
        text.replace("tiempo_limite_s = 5\n", "tiempo_limite_s = 10\n");
        QFile longer(files_.filePath(QStringLiteral("contar.toml")));
        QVERIFY(longer.open(QIODevice::WriteOnly) && longer.write(text) == text.size());
        longer.close();
        openOwnExercise(longer.fileName());
    }
    QCOMPARE(part<QListWidget>("lstExercises")->currentRow(), part<QListWidget>("lstExercises")->count() - 1);
    QCOMPARE(part<QListWidget>("lstExercises")->currentItem()->text(), QStringLiteral("Contar en binario con los LED a 2 Hz"));
    QVERIFY(runAndWait(QStringLiteral(EXAMPLES_DIR "/count_leds"), arguments));

    QCOMPARE(part<QLabel>("lblExerciseVerdict")->text(), verdict);
    QTRY_COMPARE(spoken(), verdict);
    const QStringList report = part<QPlainTextEdit>("txtExerciseReport")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(report.first(), verdict);
    qsizetype from = 0;
    for (const QString &line : lines) {
        const QRegularExpression pattern(line);
        qsizetype at = from;
        while (at < report.size() && !pattern.match(report[at]).hasMatch())
            ++at;
        QVERIFY2(at < report.size(), qPrintable(QStringLiteral("no line /%1/ after line %2 in:\n%3").arg(line).arg(from).arg(report.join('\n'))));
        from = at + 1;
    }

    // The analyser shows the run, not the board, and where it failed.
    frmLogicTrace *analyser = board_->logicTrace();
    QVERIFY(analyser->isVisible());
    QVERIFY(analyser->showingRun());
    TimingDiagram *diagram = analyser->diagram();
    QVERIFY(diagram->paused());
    const auto a = diagram->cursor(TimingDiagram::CursorA), b = diagram->cursor(TimingDiagram::CursorB);
    const int64_t first = board_->link().trace().read([](const logic::LogicTrace &trace) { return trace.firstNs(); });
    const int64_t end = board_->link().trace().read([](const logic::LogicTrace &trace) { return trace.endNs(); });
    QVERIFY2(end - first > 9'000'000'000, "the run's ten seconds");
    if (failedHeldNs == 0) {
        QVERIFY(!a && !b);
        return;
    }
    QVERIFY(a && b);
    if (const QString folder = qEnvironmentVariable("LPTLAB_SHOTS"); !folder.isEmpty()) {
        QVERIFY(view_->grab().save(folder + QStringLiteral("/exercises_window.png")));
        QVERIFY(analyser->grab().save(folder + QStringLiteral("/exercises_analyser.png")));
        QVERIFY(board_->grab().save(folder + QStringLiteral("/exercises_board.png")));
    }
    // The value held too short: a change of the data pins at each cursor, none between.
    QVERIFY2(std::llabs(*b - *a - failedHeldNs) < 30'000'000, qPrintable(QString::number(*b - *a)));
    QVERIFY(*a >= first && *b <= end);
    QVERIFY(*a >= diagram->viewStartNs() && *b <= diagram->viewEndNs());
    board_->link().trace().read([&](const logic::LogicTrace &trace) {
        // D0-D7 are pins 2 to 9.
        auto dataAt = [&](int64_t timeNs) { return (trace.records()[std::size_t(trace.indexAt(timeNs))].levels >> 1) & 0xFF; };
        QVERIFY(dataAt(*a) != dataAt(*a - 1));
        QVERIFY(dataAt(*b) != dataAt(*b - 1));
        QCOMPARE(dataAt(*b - 1), dataAt(*a));
    });

    // Continuar: the analyser records the board again.
    diagram->setPaused(false);
    QVERIFY(!analyser->showingRun());
    QVERIFY(board_->link().recordingTrace());
}

void ExerciseViewTest::openOwnExercise(const QString &path)
{
    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    part<QPushButton>("cmdOpenExercise")->click();
}

void ExerciseViewTest::hangingProgramStoppedWhileTheWindowAnswers()
{
    QVERIFY(view_);
    QFile file(files_.filePath(QStringLiteral("espera.toml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("titulo = \"Terminar a tiempo\"\nenunciado = \"Termina enseguida.\"\npieza = \"board\"\ntiempo_limite_s = 1\n"
               "[[criterios]]\ntipo = \"estado\"\nestado = 0\nmensaje = \"Debe terminar con 0.\"\n");
    file.close();
    openOwnExercise(file.fileName());
    QCOMPARE(part<QListWidget>("lstExercises")->currentItem()->text(), QStringLiteral("Terminar a tiempo"));

    // The window's own timers go on while the program hangs.
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
    clock.start(20);
    QVERIFY(runAndWait(QStringLiteral("sleep"), QStringLiteral("60")));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    const QString report = part<QPlainTextEdit>("txtExerciseReport")->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("MAL   Ejecución: El programa no terminó en 1 s: se detuvo al acabar el tiempo")), qPrintable(report));
    QCOMPARE(part<QLabel>("lblExerciseVerdict")->text(), QStringLiteral("Ejercicio no superado: 1 de 1 criterio fallido, y la ejecución falló."));
    QVERIFY(part<QPushButton>("cmdRunExercise")->isEnabled());
    QVERIFY(!part<QPushButton>("cmdStopExercise")->isEnabled());
}

void ExerciseViewTest::teachersFileWithAMistakeSaysWhere()
{
    QVERIFY(view_);
    QFile file(files_.filePath(QStringLiteral("mal.toml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("titulo = \"Con un error\"\nenunciado = \"x\"\npieza = \"board\"\ntiempo_limite_s = 1\n"
               "[[criterios]]\ntipo = \"secuencia\"\nvalores = [1, 2]\nduracion_ms = -5\nmensaje = \"m\"\n");
    file.close();
    openOwnExercise(file.fileName());
    QCOMPARE(part<QListWidget>("lstExercises")->currentItem()->text(), QStringLiteral("mal.toml (con errores)"));
    const QString statement = part<QPlainTextEdit>("txtExerciseStatement")->toPlainText();
    QVERIFY2(statement.startsWith(QStringLiteral("Error en el ejercicio, línea 8: ")), qPrintable(statement));
    part<QLineEdit>("txtProgram")->setText(QStringLiteral("true"));
    part<QPushButton>("cmdRunExercise")->click();
    QCOMPARE(part<QLabel>("lblExerciseVerdict")->text(), statement);
    QVERIFY(part<QPushButton>("cmdRunExercise")->isEnabled());
}

// What another process's JSON gives is the report it was made from: the
// checker's own lines, each criterion's stretch, and the program's start.
void ExerciseViewTest::reportFromJsonGivesTheSameLines()
{
    const check::Exercise exercise = check::parseExercise(
        "titulo = \"Dos valores\"\nenunciado = \"x\"\npieza = \"board\"\ntiempo_limite_s = 2\ntermina = false\n"
        "[[criterios]]\ntipo = \"secuencia\"\nvalores = [1, 2, 4]\nduracion_ms = 100\nmensaje = \"Cada valor 100 ms, «así».\"\n"
        "[[criterios]]\ntipo = \"salida\"\ncontiene = \"hola\"\nmensaje = \"Saluda.\"\n",
        "dos.toml");
    check::RunRecord run;
    run.startNs = 5'000'000'000'123;
    run.endNs = run.startNs + 2'000'000'000;
    run.program.started = true;
    run.program.stoppedAtLimit = true;
    run.program.output = "adiós\n";
    for (auto [ms, value] : {std::pair{10, 1}, {110, 2}, {160, 4}, {260, 0}}) {
        const int64_t at = run.startNs + ms * 1'000'000LL;
        run.samples.push_back({at, at, uint32_t(value) << 1});
    }
    const check::CheckReport made = check::judgeRun(exercise, "dos.toml", {"./prog", "a b"}, run);
    std::string why;
    const auto read = check::reportFromJson(check::reportJson(made), why);
    QVERIFY2(read, why.c_str());
    QCOMPARE(check::reportText(*read), check::reportText(made));
    QCOMPARE(read->startNs, made.startNs);
    QCOMPARE(read->criteria.size(), made.criteria.size());
    for (std::size_t i = 0; i < made.criteria.size(); ++i) {
        QCOMPARE(read->criteria[i].verdict.atNs, made.criteria[i].verdict.atNs);
        QCOMPARE(read->criteria[i].verdict.untilNs, made.criteria[i].verdict.untilNs);
    }
    // The value 2 held 50 ms: the stretch from its start to its end.
    QCOMPARE(made.criteria[0].verdict.atNs, 110'000'000);
    QCOMPARE(made.criteria[0].verdict.untilNs, 160'000'000);
    QCOMPARE(frmExercises::firstFailureSpan(*read), std::optional(std::pair{run.startNs + 110'000'000, run.startNs + 160'000'000}));
    QVERIFY(!check::reportFromJson("{\"error\": \"x\", \"linea\": 3}", why));
}

QTEST_MAIN(ExerciseViewTest)
#include "test_exercise_view.moc"
