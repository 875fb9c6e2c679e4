// The board's exercises: a student picks a ready exercise (or opens a
// teacher's file), reads its statement, names their program and runs it
// through the exercise checker; the report is the checker's own, the
// verdict is heard when it comes, and the board's logic analyser shows the
// run with its cursors on the first criterion that failed.
#pragma once

#include "ready_exercises.h"

#include <QWidget>

#include <functional>

class ExerciseCheckRun;
class frmLogicTrace;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace check {
struct CheckReport;
}

class frmExercises : public QWidget {
    Q_OBJECT
public:
    // analyser: the board's logic analyser, made when first asked for.
    frmExercises(std::function<frmLogicTrace *()> analyser, QWidget *parent = nullptr);

    // The verdict in a line: "Ejercicio superado…", "Ejercicio no superado: 2 de 3 criterios fallidos".
    static QString verdictText(const check::CheckReport &report);
    // What the report shows: the verdict and the failures first, then the checker's own lines.
    static QString reportShown(const check::CheckReport &report);
    // The time span of the first failed criterion that has one, on the monotonic clock.
    static std::optional<std::pair<int64_t, int64_t>> firstFailureSpan(const check::CheckReport &report);

signals:
    // The run ended and what it gave is shown (the verdict heard).
    void runShown();

private:
    void addExercise(const ExerciseSummary &exercise);
    void showChosen();
    void openOwnExercise();
    void chooseProgram();
    void runChosen();
    void showResult();
    void showRunning(bool running);

    std::function<frmLogicTrace *()> analyser_;
    QList<ExerciseSummary> exercises_;
    QListWidget *list_;
    QPlainTextEdit *statement_;
    QLineEdit *program_;
    QLineEdit *arguments_;
    QPushButton *run_;
    QPushButton *stop_;
    QPushButton *showTrace_;
    QLabel *verdict_;
    QPlainTextEdit *report_;
    ExerciseCheckRun *check_;
    QString runTitle_;
};
