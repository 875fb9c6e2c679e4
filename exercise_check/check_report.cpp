/*
 * Turns a run record into a check's verdict, and carries that verdict between processes. judgeRun
 * starts from the execution verdict, judges each criterion of the exercise against the run, and
 * downgrades the results that rest on what the board may not have fully seen. reportText renders
 * the result as Spanish text, and reportJson as indented JSON with Spanish keys. reportFromJson
 * reads that JSON back into a CheckReport, so that another process can print the same text.
 */
#include "check_report.h"

#include "execution_verdict.h"
#include "spanish_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace check {

namespace {

// Passes the size explicitly, so the conversion does not stop at an embedded NUL byte.
QString text(const std::string &utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Joins the arguments with single spaces and no quoting: {"./a", "x y"} gives "./a x y", and an
// empty program gives an empty string.
std::string commandLine(const std::vector<std::string> &program)
{
    std::string line;
    for (const std::string &arg : program)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

} // namespace

CheckReport judgeRun(const Exercise &exercise, const std::string &exercisePath, const std::vector<std::string> &program,
                     const RunRecord &run)
{
    CheckReport report;
    report.title = exercise.title;
    report.exercisePath = exercisePath;
    report.program = program;
    report.startNs = run.startNs;
    report.execution = judgeExecution(exercise, run);
    // The execution verdict gates the whole report: a failed execution leaves passed false,
    // whatever the criteria give.
    report.passed = report.execution.passed;
    report.machineLateNs = run.lateness.worstNs();
    for (std::size_t i = 0; i < exercise.criteria.size(); ++i) {
        const Criterion &criterion = *exercise.criteria[i];
        // A program that never ran is judged on nothing: every criterion fails.
        Verdict verdict = run.program.started ? criterion.judge(run) : Verdict{false, "El programa no arrancó", -1};
        // Nothing measured on an incomplete trace can pass, nor on a board the program may have lost.
        if (run.traceIncomplete && verdict.passed && criterion.kind != "estado" && criterion.kind != "salida") {
            // Criteria of kind "estado" or "salida" are exempt from this downgrade and the next
            // one; any other passing verdict becomes a failure, with the reason appended to what
            // was measured.
            verdict.passed = false;
            verdict.measured += " (pero la placa perdió cambios de los pines: no es fiable)";
        }
        // Passed or failed, what the board saw of such a program is not all it did.
        if (run.boardMayHaveBeenLost() && criterion.kind != "estado" && criterion.kind != "salida") {
            // Unlike the incomplete-trace downgrade, this one also sets machineTooLoaded, which
            // reportJson writes as equipo_saturado.
            verdict.passed = false;
            verdict.machineTooLoaded = true;
            verdict.measured += " (el programa pudo dejar de ver la placa: no es fiable)";
        }
        report.passed = report.passed && verdict.passed;
        // passedCount counts criteria only, never the execution verdict, so "3 de 4" speaks of
        // four criteria.
        report.passedCount += verdict.passed ? 1 : 0;
        // Criteria are numbered from 1 in exercise order.
        report.criteria.push_back({int(i + 1), criterion.kind, criterion.line, criterion.message, verdict});
    }
    return report;
}

std::string reportText(const CheckReport &report)
{
    std::string out = "Ejercicio: " + report.title + "\n";
    out += "Programa: " + quotedText(commandLine(report.program)) + "\n";
    out += std::string(report.execution.passed ? "  Bien  " : "  MAL   ") + "Ejecución: " + report.execution.measured + "\n";
    for (const CriterionOutcome &outcome : report.criteria) {
        out += std::string(outcome.verdict.passed ? "  Bien  " : "  MAL   ") + std::to_string(outcome.number) + ". "
             + outcome.verdict.measured + "\n";
        // The exercise's message is shown only under a failed criterion.
        if (!outcome.verdict.passed)
            out += "        → " + outcome.message + "\n";
    }
    const std::string counted = std::to_string(report.passedCount) + " de " + std::to_string(report.criteria.size())
                              + (report.criteria.size() == 1 ? " criterio" : " criterios");
    // Either way the summary counts the passes; when the check is not passed it adds "bien", as in
    // "Resultado: NO SUPERADO (2 de 3 criterios bien)".
    out += report.passed ? "Resultado: SUPERADO (" + counted + ")\n" : "Resultado: NO SUPERADO (" + counted + " bien)\n";
    return out;
}

QByteArray reportJson(const CheckReport &report)
{
    QJsonArray program;
    for (const std::string &arg : report.program)
        program.append(text(arg));
    QJsonArray criteria;
    for (const CriterionOutcome &outcome : report.criteria) {
        QJsonObject item{{"numero", outcome.number},        {"tipo", text(outcome.kind)},
                         {"linea", outcome.line},           {"superado", outcome.verdict.passed},
                         {"medido", text(outcome.verdict.measured)}, {"mensaje", text(outcome.message)}};
        // A negative time means none was measured, so the key is left out; an atNs of 1500000 is
        // written as en_ms 1.5.
        if (outcome.verdict.atNs >= 0)
            item["en_ms"] = double(outcome.verdict.atNs) / 1e6;
        if (outcome.verdict.untilNs >= 0)
            item["hasta_ms"] = double(outcome.verdict.untilNs) / 1e6;
        // The machine's lateness allowed for a time, or too much of it to judge one.
        if (outcome.verdict.latenessAllowedNs > 0)
            item["retraso_tolerado_ms"] = double(outcome.verdict.latenessAllowedNs) / 1e6;
        if (outcome.verdict.machineTooLoaded)
            item["equipo_saturado"] = true;
        criteria.append(item);
    }
    // inicio_ns is written as a decimal string, so that the full 64-bit value survives; a JSON
    // number is a double, which keeps integers exact only up to 2^53.
    const QJsonObject root{{"ejercicio", text(report.title)},
                           {"archivo", text(report.exercisePath)},
                           {"programa", program},
                           {"superado", report.passed},
                           {"inicio_ns", QString::number(report.startNs)},
                           {"ejecucion", QJsonObject{{"superado", report.execution.passed}, {"medido", text(report.execution.measured)}}},
                           {"retraso_equipo_ms", double(report.machineLateNs) / 1e6},
                           {"criterios", criteria}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<CheckReport> reportFromJson(const QByteArray &json, std::string &whyNot)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        // A parse error gives Qt's own message; valid JSON that is not an object, such as an
        // array, gives a fixed reason.
        whyNot = error.error != QJsonParseError::NoError ? error.errorString().toStdString() : "not a JSON object";
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (!root["ejercicio"].isString() || !root["superado"].isBool() || !root["criterios"].isArray() || !root["ejecucion"].isObject()) {
        // A JSON object with an "error" string is reported as a mistake in the exercise, and that
        // text is passed on.
        whyNot = root["error"].isString() ? "the exercise has a mistake: " + root["error"].toString().toStdString() : "not a check's report";
        return std::nullopt;
    }
    // Converts milliseconds back to nanoseconds with rounding, so en_ms 0.5 becomes 500000; a
    // missing or non-number key gives -1, the same value reportJson leaves out.
    auto ms = [](const QJsonValue &value) { return value.isDouble() ? int64_t(std::llround(value.toDouble() * 1e6)) : int64_t{-1}; };
    CheckReport report;
    report.title = root["ejercicio"].toString().toStdString();
    report.exercisePath = root["archivo"].toString().toStdString();
    for (const QJsonValue &arg : root["programa"].toArray())
        report.program.push_back(arg.toString().toStdString());
    report.passed = root["superado"].toBool();
    report.startNs = root["inicio_ns"].toString().toLongLong();
    const QJsonObject execution = root["ejecucion"].toObject();
    report.execution = {execution["superado"].toBool(), execution["medido"].toString().toStdString(), -1};
    for (const QJsonValue &value : root["criterios"].toArray()) {
        const QJsonObject item = value.toObject();
        Verdict verdict{item["superado"].toBool(), item["medido"].toString().toStdString(), ms(item["en_ms"]), ms(item["hasta_ms"])};
        report.criteria.push_back({item["numero"].toInt(), item["tipo"].toString().toStdString(), item["linea"].toInt(),
                                   item["mensaje"].toString().toStdString(), verdict});
        // passedCount is recounted from the criteria rather than read. machineLateNs, partShows
        // and each verdict's lateness and saturation fields are not read back, and reportText does
        // not use them.
        report.passedCount += verdict.passed ? 1 : 0;
    }
    return report;
}

} // namespace check
