/*
 * Finds the ready exercise files and reads each one's title, statement and time limit through the
 * checker's reader. A file that fails to read still gives a summary, marked unusable, whose
 * statement carries the error. readyExercises walks the folders from readyExerciseFolders in their
 * order and stops at the first one that holds any .toml file.
 */
#include "ready_exercises.h"

#include "exercise.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "report.h"

#include <cstdio>

QStringList readyExerciseFolders()
{
    const QString own = QCoreApplication::applicationDirPath();
    QStringList folders{QDir::cleanPath(own + QStringLiteral("/../share/lptlab/exercises"))};
    // A program run from the build tree shows the source's exercises; an
    // installed one never looks there.
    if (QFileInfo(own).canonicalFilePath() == QFileInfo(QStringLiteral(LPTLAB_BUILD_PROGRAMS)).canonicalFilePath())
        folders.append(QStringLiteral(LPTLAB_SOURCE_EXERCISES));
    return folders;
}

QList<ExerciseSummary> readyExercises()
{
    QList<ExerciseSummary> found;
    for (const QString &folder : readyExerciseFolders()) {
        // Only readable regular files ending in .toml, sorted by name; a folder that does not
        // exist gives an empty list, and the search moves on to the next folder.
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.toml")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &file : files)
            found.append(readExerciseSummary(file.absoluteFilePath()));
        if (!files.isEmpty())
            break; // installed and in a build tree: the same files
    }
    return found;
}

ExerciseSummary readExerciseSummary(const QString &path)
{
    ExerciseSummary summary;
    summary.path = path;
    try {
        const check::Exercise exercise = check::readExercise(path.toStdString());
        summary.title = QString::fromStdString(exercise.title);
        summary.statement = QString::fromStdString(exercise.statement).trimmed();
        summary.timeLimitNs = exercise.timeLimitNs;
        summary.usable = true;
    } catch (const check::ExerciseError &error) {
        summary.title = QFileInfo(path).fileName();
        // A line of 0 or less means the error names no line, so the Spanish text stands without
        // one; stderr gets the path, the line and the English text either way.
        summary.statement = error.line > 0 ? QStringLiteral("Error en el ejercicio, línea %1: %2").arg(error.line).arg(QString::fromStdString(error.spanish))
                                           : QStringLiteral("Error en el ejercicio: %1").arg(QString::fromStdString(error.spanish));
        std::fprintf(stderr, "lptlab-board: %s:%d: %s\n", valmire::quoted(path.toStdString()).c_str(), error.line, error.english.c_str());
    }
    return summary;
}

QString exerciseCheckerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lptlab-check");
}
