// tipo = "salida": what the program wrote on its standard output (its
// first kept bytes).
//   contiene = "Hecho"      a text it must contain, and/or
//   patron = "^Contando"    a regular expression it must match (Perl's; ^ and $ at each line)
#include "criterion_catalog.h"
#include "report.h"
#include "spanish_text.h"

#include <QRegularExpression>
#include <QString>

namespace check {

namespace {

class ProgramOutput final : public Criterion {
public:
    ProgramOutput(std::optional<std::string> contains, std::optional<std::string> pattern)
        : contains_(std::move(contains)), pattern_(std::move(pattern))
    {
    }

    // Both asks must hold. passed starts true, the contains test sets it, and the pattern test can
    // only lower it. The report pairs the output's start with a Spanish phrase built from
    // whichever asks exist.
    Verdict judge(const RunRecord &run) const override
    {
        const std::string &output = run.program.output;
        std::string asked;
        bool passed = true;
        if (contains_) {
            asked = "se pedía que contuviera " + quotedText(*contains_);
            passed = output.find(*contains_) != std::string::npos;
        }
        if (pattern_) {
            asked += std::string(asked.empty() ? "se pedía" : " y") + " que encajara con " + quotedText(*pattern_);
            // MultilineOption makes ^ and $ match at each line, so ^Contando matches any line that
            // begins that way, not only the first.
            const QRegularExpression expression(QString::fromStdString(*pattern_), QRegularExpression::MultilineOption);
            // The kept bytes are read as UTF-8 before matching. hasMatch is true for a match
            // anywhere in the text.
            passed = passed && expression.match(QString::fromUtf8(output.data(), qsizetype(output.size()))).hasMatch();
        }
        // The byte count adds outputCut, the bytes dropped past the kept ones, so it reports the
        // whole output's size. For example, 4096 kept and 100 cut gives 4196 bytes.
        std::string measured = output.empty() ? std::string("El programa no escribió nada")
                                              : "La salida, " + std::to_string(output.size() + run.program.outputCut) + " bytes, empieza por "
                                                    + quotedText(output);
        // The -1 as the time means the verdict points at no moment of the run.
        return {passed, measured + "; " + asked, -1};
    }

private:
    std::optional<std::string> contains_;
    std::optional<std::string> pattern_;
};

} // namespace

// A table that asks nothing, or a pattern that does not compile, is rejected when the exercise is
// read. Because of this, judge only ever builds expressions that were accepted here.
std::unique_ptr<Criterion> makeProgramOutput(TableReader &table, const CriterionContext &)
{
    auto contains = table.optionalText("contiene");
    auto pattern = table.optionalText("patron");
    if (!contains && !pattern)
        fail(table.line(), "En " + table.whereEs() + " falta lo que se pide: «contiene» o «patron»",
             "Nothing asked in " + table.whereEn() + ": give \"contiene\" or \"patron\"");
    if (pattern) {
        const QRegularExpression expression(QString::fromStdString(*pattern));
        if (!expression.isValid())
            fail(table.lineOf("patron"), "«patron» en " + table.whereEs() + " no es una expresión regular válida: " + expression.errorString().toStdString(),
                 "\"patron\" in " + table.whereEn() + " is not a valid regular expression: " + expression.errorString().toStdString());
    }
    return std::make_unique<ProgramOutput>(std::move(contains), std::move(pattern));
}

} // namespace check
