// The summary table of a class: one row per student and criterion
// (alumno, criterio, superado, medido, esperado, mensaje), as CSV (RFC 4180,
// UTF-8), from each check's JSON report; a submission that could not be
// checked (not built, not runnable, its check gone wrong) has one row saying why.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace check {

struct SummaryRow {
    std::string student;
    std::string criterion; // "1 secuencia", "ejecución", "compilación", "entrega"
    bool passed = false;
    std::string measured;
    std::string expected;
    std::string message;
};

// The rows of one student's check from its JSON report; empty when the
// report is not one (a check that ended before writing it).
std::vector<SummaryRow> rowsOfReport(const std::string &student, const QByteArray &json);
// Splits "what was measured; se pedía what was asked" in two.
std::pair<std::string, std::string> measuredAndExpected(const std::string &measured);
std::string summaryCsv(const std::vector<SummaryRow> &rows);

} // namespace check
