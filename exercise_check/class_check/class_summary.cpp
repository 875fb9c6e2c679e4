/*
 * Turns one check's JSON report into summary rows, and joins rows into a CSV. A report counts only
 * if its root has "ejecucion" and an array "criterios": the execution row comes first, then one
 * row per criterion. Each criterion's "medido" text is split into measured and expected parts.
 */
#include "class_summary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace check {

namespace {

std::string utf8(const QJsonValue &value) { return value.toString().toStdString(); }

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: a"b
// becomes "a""b".
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace

std::pair<std::string, std::string> measuredAndExpected(const std::string &measured)
{
    // Splits at the last occurrence of the marker: "3 s; se pedía 2 s" gives "3 s" and "2 s". Text
    // with neither marker keeps everything as measured.
    for (const char *asked : {"; se pedían ", "; se pedía "}) {
        const std::size_t at = measured.rfind(asked);
        if (at != std::string::npos)
            return {measured.substr(0, at), measured.substr(at + std::char_traits<char>::length(asked))};
    }
    return {measured, ""};
}

std::vector<SummaryRow> rowsOfReport(const std::string &student, const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject root = document.object();
    // Invalid JSON yields an empty object, which also ends up here with no rows.
    if (!root.contains("ejecucion") || !root.value("criterios").isArray())
        return {};
    std::vector<SummaryRow> rows;
    const QJsonObject execution = root.value("ejecucion").toObject();
    rows.push_back({student, "ejecución", execution.value("superado").toBool(), utf8(execution.value("medido")), "",
                    execution.value("superado").toBool() ? "" : "El programa debe ejecutarse bien y en su tiempo"});
    for (const QJsonValue &value : root.value("criterios").toArray()) {
        const QJsonObject item = value.toObject();
        const bool passed = item.value("superado").toBool();
        const auto [measured, expected] = measuredAndExpected(utf8(item.value("medido")));
        // The criterion label is "numero tipo", as in "1 secuencia"; the message is kept only for
        // criteria that failed.
        rows.push_back({student, std::to_string(item.value("numero").toInt()) + " " + utf8(item.value("tipo")), passed, measured,
                        expected, passed ? "" : utf8(item.value("mensaje"))});
    }
    return rows;
}

std::string summaryCsv(const std::vector<SummaryRow> &rows)
{
    // Each line ends in CRLF; the superado column is always "sí" or "no", so it needs no quoting.
    std::string csv = "alumno,criterio,superado,medido,esperado,mensaje\r\n";
    for (const SummaryRow &row : rows)
        csv += csvField(row.student) + "," + csvField(row.criterion) + "," + (row.passed ? "sí" : "no") + "," + csvField(row.measured)
             + "," + csvField(row.expected) + "," + csvField(row.message) + "\r\n";
    return csv;
}

} // namespace check
