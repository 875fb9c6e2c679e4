// The lab exercises a student can pick on the board: the ready ones shipped
// with the program (share/lptlab/exercises beside its installed folder; in
// a build tree, the source's exercises/ folder), and any file a teacher
// gives. Each is read through the checker's own reader, so that a file with
// a mistake says so, naming the line, before anything runs.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct ExerciseSummary {
    QString path;
    QString title;     // the file's name when it has a mistake
    QString statement; // or the mistake, in Spanish, naming the line
    bool usable = false;
    int64_t timeLimitNs = 0;
};

// The folders the ready exercises are in, the installed one first.
QStringList readyExerciseFolders();
// The ready exercises, in the order of their files' names.
QList<ExerciseSummary> readyExercises();
ExerciseSummary readExerciseSummary(const QString &path);
// lptlab-check, beside this program.
QString exerciseCheckerPath();
