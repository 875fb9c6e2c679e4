// tipo = "sin_avisos": the part gave no notice (a write lost and why, a
// fault its datasheet names) during the run.
#include "criterion_catalog.h"
#include "spanish_text.h"

namespace check {

namespace {

class PartNotices final : public Criterion {
public:
    Verdict judge(const RunRecord &run) const override
    {
        // noticesGiven counts every notice while run.notices holds only those kept, so a nonzero
        // count may come with no text to quote.
        if (run.noticesGiven == 0)
            return {true, "La pieza no dio ningún aviso", -1};
        std::string measured = "La pieza dio " + std::to_string(run.noticesGiven) + (run.noticesGiven == 1 ? " aviso" : " avisos");
        int64_t at = -1;
        if (!run.notices.empty()) {
            const valmire::Notice &first = run.notices.front();
            at = first.portNs - run.startNs;
            // With one notice no qualifier is added; if some were dropped, the first one kept is
            // not the first given, so it is called the oldest one kept.
            measured += std::string(run.noticesGiven == 1 ? "" : run.noticesDropped > 0 ? "; el más antiguo guardado" : "; el primero") + ", a los " + span(at) + ": " + quotedText(first.text, 200);
        }
        return {false, measured + "; se pedía ninguno", at};
    }
};

} // namespace

std::unique_ptr<Criterion> makePartNotices(TableReader &table, const CriterionContext &context)
{
    // Checked while the exercise loads, so an exercise with no part plugged in fails on this
    // table's line instead of failing during judging.
    if (!valmire::isPeripheral(context.plug))
        fail(table.line(), "En " + table.whereEs() + ", el tipo «sin_avisos» necesita una pieza conectada (pieza = digit, digits, lcd, stepper o printer)",
             "The \"sin_avisos\" criterion in " + table.whereEn() + " needs a part plugged in (pieza = digit, digits, lcd, stepper or printer)");
    return std::make_unique<PartNotices>();
}

} // namespace check
