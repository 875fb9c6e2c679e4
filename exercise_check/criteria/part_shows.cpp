// tipo = "pieza": what the part plugged in shows, at the end of the run or
// at a moment, by one of its facts (Peripheral::facts): "digits",
// "line1", "angle", "text"...
//   dato = "line1"          the fact
//   igual = "Hola mundo"    the text it must be, or
//   contiene = "Hola"       a text it must contain, or
//   patron = "^Hola"        a regular expression it must match (Perl's), or
//   valor = 360             a number it must be,
//   tolerancia = 0.5        give or take this much (default 0)
//   en_ms = 1500            at this moment from the program's first access to the port
//                           (default: the run's end)
#include "criterion_catalog.h"
#include "peripheral_catalog.h"
#include "report.h"
#include "spanish_text.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace check {

namespace {

class PartShows final : public Criterion {
public:
    // Each value matches one key of the table (igual, contiene, patron, valor), and exactly one
    // test is set for each criterion.
    enum class Test { Equal, Contains, Matches, Number };

    PartShows(std::string fact, Test test, std::string text, double value, double tolerance, int64_t atNs)
        : fact_(std::move(fact)), test_(test), text_(std::move(text)), value_(value), tolerance_(tolerance), atNs_(atNs)
    {
    }

    Verdict judge(const RunRecord &run) const override
    {
        // The facts come from the moment only when en_ms was given and the run can replay facts at
        // a moment; otherwise the facts at the run's end are used.
        const valmire::PartFacts facts = atNs_ >= 0 && run.factsAt ? run.factsAt(run.exerciseOriginNs() + atNs_) : run.finalFacts;
        const auto found = facts.find(fact_);
        // A fact the part did not report reads as empty text, and the tests below compare that
        // empty text.
        const std::string shown = found == facts.end() ? std::string() : found->second;
        const std::string when = atNs_ >= 0 ? " a los " + span(atNs_) : " al final";
        bool passed = false;
        std::string asked;
        std::string measured = fact_ + when + ": " + quotedText(shown);
        switch (test_) {
        case Test::Equal:
            passed = shown == text_;
            asked = "se pedía " + quotedText(text_);
            break;
        case Test::Contains:
            passed = shown.find(text_) != std::string::npos;
            asked = "se pedía que contuviera " + quotedText(text_);
            break;
        case Test::Matches:
            // A match anywhere in the text counts, so a pattern needs ^ and $ to require the whole
            // text.
            passed = QRegularExpression(QString::fromStdString(text_)).match(QString::fromStdString(shown)).hasMatch();
            asked = "se pedía que encajara con " + quotedText(text_);
            break;
        case Test::Number: {
            char *end = nullptr;
            const double got = std::strtod(shown.c_str(), &end);
            // The whole text must be a number: "360" passes for valor 360, but "360 grados" stops
            // strtod early and fails. The added 1e-9 lets rounding pass, such as
            // 0.30000000000000004 against 0.3.
            passed = !shown.empty() && end && *end == '\0' && std::fabs(got - value_) <= tolerance_ + 1e-9;
            measured = fact_ + when + ": " + (shown.empty() ? std::string("nada") : number(got));
            asked = "se pedía " + number(value_) + (tolerance_ > 0 ? " ± " + number(tolerance_) : std::string());
            break;
        }
        }
        // The failure is placed relative to the program's start: the asked moment, converted from
        // the exercise's origin, or else the run's end.
        return {passed, measured + "; " + asked, passed ? -1 : (atNs_ >= 0 ? run.exerciseOriginNs() + atNs_ - run.startNs : run.endNs - run.startNs)};
    }

private:
    std::string fact_;
    Test test_;
    std::string text_;
    double value_;
    double tolerance_;
    int64_t atNs_;
};

} // namespace

std::unique_ptr<Criterion> makePartShows(TableReader &table, const CriterionContext &context)
{
    if (!valmire::isPeripheral(context.plug))
        fail(table.line(), "En " + table.whereEs() + ", el tipo «pieza» necesita una pieza conectada (pieza = digit, digits, lcd, stepper o printer)",
             "The \"pieza\" criterion in " + table.whereEn() + " needs a part plugged in (pieza = digit, digits, lcd, stepper or printer)");
    const std::string fact = table.text("dato");
    // A freshly made part at time 0 is asked for its facts only to learn the names it has.
    const valmire::PartFacts names = valmire::makePeripheral(context.plug)->facts(0);
    if (!names.contains(fact)) {
        std::string known;
        for (const auto &[name, value] : names)
            known += (known.empty() ? "" : ", ") + name;
        fail(table.lineOf("dato"), "Esta pieza no tiene el dato «" + valmire::escaped(fact) + "» (" + table.whereEs() + "); tiene " + known,
             "This part has no fact " + valmire::quoted(fact) + " (" + table.whereEn() + "); it has " + known);
    }
    const auto equal = table.optionalText("igual");
    const auto contains = table.optionalText("contiene");
    const auto pattern = table.optionalText("patron");
    const auto value = table.optionalNumber("valor", -1e12, 1e12);
    // Counting the keys that are present rejects both no test and two tests, such as igual
    // together with contiene.
    const int given = int(equal.has_value()) + int(contains.has_value()) + int(pattern.has_value()) + int(value.has_value());
    if (given != 1)
        fail(table.line(), "En " + table.whereEs() + " va una y solo una de «igual», «contiene», «patron» o «valor»",
             "Give exactly one of \"igual\", \"contiene\", \"patron\" or \"valor\" in " + table.whereEn());
    // The pattern is checked here, so judge never gets an invalid expression.
    if (pattern && !QRegularExpression(QString::fromStdString(*pattern)).isValid())
        fail(table.lineOf("patron"), "«patron» en " + table.whereEs() + " no es una expresión regular válida: "
                                         + QRegularExpression(QString::fromStdString(*pattern)).errorString().toStdString(),
             "\"patron\" in " + table.whereEn() + " is not a valid regular expression: "
                 + QRegularExpression(QString::fromStdString(*pattern)).errorString().toStdString());
    const double tolerance = table.optionalNumber("tolerancia", 0, 1e12).value_or(0);
    const auto atMs = table.optionalNumber("en_ms", 0, 3'600'000);
    // en_ms = 1500 becomes 1 500 000 000 ns; when en_ms is absent, -1 means the run's end.
    const int64_t atNs = atMs ? std::llround(*atMs * 1e6) : -1;
    using Test = PartShows::Test;
    // The given check above allows exactly one test, so the order of these returns only picks
    // which one is set.
    if (value)
        return std::make_unique<PartShows>(fact, Test::Number, "", *value, tolerance, atNs);
    if (equal)
        return std::make_unique<PartShows>(fact, Test::Equal, *equal, 0, 0, atNs);
    if (contains)
        return std::make_unique<PartShows>(fact, Test::Contains, *contains, 0, 0, atNs);
    return std::make_unique<PartShows>(fact, Test::Matches, *pattern, 0, 0, atNs);
}

} // namespace check
