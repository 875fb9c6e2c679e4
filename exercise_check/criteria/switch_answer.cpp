// tipo = "respuesta": the program's answer to a switch the exercise
// changes ([[cambios]]): the pins reach a value within a latency, timed
// from the moment the change was made.
//   cambio = 1            which change (1 for the first [[cambios]])
//   pines = "D0-D4"       the pins (default D0-D7)
//   valor = 0x1B          the value they must reach
//   latencia_ms = 50      at most this long after the change
// An answer may come later by what the machine's lateness explains
// (lateness_allowance.h).
#include "criterion_catalog.h"
#include "lateness_allowance.h"
#include "spanish_text.h"

#include <cmath>

namespace check {

namespace {

// Times from a switch change to the first moment the chosen pins show the wanted value. Both
// moments are on the real clock, where switchChangeNs and the samples' realNs are recorded.
class SwitchAnswer final : public Criterion {
public:
    SwitchAnswer(std::size_t change, PinSet pins, uint32_t value, int64_t latencyNs)
        : change_(change), pins_(std::move(pins)), value_(value), latencyNs_(latencyNs)
    {
    }

    Verdict judge(const RunRecord &run) const override
    {
        const std::string asked = "se pedía " + pins_.name() + " = " + pins_.valueText(value_) + " en " + span(latencyNs_) + " como mucho";
        const std::string which = "el cambio " + std::to_string(change_ + 1);
        // A missing change gets one of two reasons. If the program never touched the port, changes
        // never began counting. Otherwise the run ended before this change.
        if (change_ >= run.switchChangeNs.size() && !run.firstAccessNs)
            return {false, "El programa no usó el puerto, y los cambios de los interruptores cuentan desde su primer acceso: "
                               + which + " no se hizo; " + asked,
                    -1};
        if (change_ >= run.switchChangeNs.size())
            return {false, "La ejecución acabó antes de" + which.substr(1) + " de los interruptores; " + asked, -1};
        const int64_t changedNs = run.switchChangeNs[change_];
        uint32_t levels = run.startLevels;
        std::size_t i = 0;
        // Replays the samples up to the change's real time to get the levels in force when it was
        // made. i is left at the first sample after the change.
        for (; i < run.samples.size() && run.samples[i].realNs <= changedNs; ++i)
            levels = run.samples[i].levels;
        // If the pins already show the value when the change is made, the answer counts as
        // immediate, with latency 0. Otherwise the search goes on from sample i to the first
        // sample that matches.
        int64_t answeredNs = pins_.valueOf(levels) == value_ ? changedNs : -1;
        for (; answeredNs < 0 && i < run.samples.size(); ++i) {
            levels = run.samples[i].levels;
            if (pins_.valueOf(levels) == value_)
                answeredNs = run.samples[i].realNs;
        }
        const int64_t at = changedNs - run.startNs;
        // With no answer, the verdict covers from the change to the run's end and reports the
        // value the pins were left at. The change's time in the text is counted from the exercise
        // origin, not from run.startNs.
        if (answeredNs < 0)
            return {false, pins_.name() + " no llegó a " + pins_.valueText(value_) + " tras " + which + " (a los "
                               + span(changedNs - run.exerciseOriginNs())
                               + "); quedó en " + pins_.valueText(pins_.valueOf(levels)) + "; " + asked,
                    at, run.endNs - run.startNs};
        const int64_t latency = answeredNs - changedNs;
        // judgeAtMost gets the limit and the real-clock stretch from change to answer, so the
        // machine's lateness over that stretch can be taken into account.
        const TimeJudgement judgement = judgeAtMost(run, latency, latencyNs_, latencyNs_, {changedNs, answeredNs});
        Verdict verdict{judgement.passed,
                        pins_.name() + " = " + pins_.valueText(value_) + " " + span(latency) + " después de" + which.substr(1) + "; "
                            + asked + latenessNote(judgement),
                        judgement.passed ? -1 : at};
        // A pass marks no stretch. A failure covers from the change to the answer.
        verdict.untilNs = judgement.passed ? -1 : answeredNs - run.startNs;
        noteLateness(verdict, judgement);
        return verdict;
    }

private:
    std::size_t change_;
    PinSet pins_;
    uint32_t value_;
    int64_t latencyNs_;
};

} // namespace

// Pines must be parsed before valor, because valor's top is 2^size − 1. For example, D0-D4 has 5
// pins, so valor may be 0 to 31.
std::unique_ptr<Criterion> makeSwitchAnswer(TableReader &table, const CriterionContext &context)
{
    if (context.switchChanges == 0)
        fail(table.line(), "En " + table.whereEs() + ", el tipo «respuesta» necesita cambios de los interruptores ([[cambios]])",
             "The \"respuesta\" criterion in " + table.whereEn() + " needs switch changes ([[cambios]])");
    // cambio is 1-based and bounded by the number of [[cambios]]; the criterion stores it 0-based.
    const auto change = table.optionalInteger("cambio", 1, int64_t(context.switchChanges));
    if (!change)
        table.text("cambio"); // says it is missing
    const std::string pinsText = table.optionalText("pines").value_or("D0-D7");
    const auto pins = PinSet::parse(pinsText);
    if (!pins)
        fail(table.lineOf("pines"), "«pines» en " + table.whereEs() + " no nombra pines del conector (por ejemplo \"D0-D4\")",
             "\"pines\" in " + table.whereEn() + " names no connector pins (such as \"D0-D4\")");
    const auto value = table.optionalInteger("valor", 0, (int64_t{1} << pins->size()) - 1);
    if (!value)
        table.text("valor");
    // latencia_ms is required. Milliseconds become nanoseconds: 50 gives 50,000,000.
    const double latencyMs = table.number("latencia_ms", 0.001, 600'000);
    return std::make_unique<SwitchAnswer>(std::size_t(*change - 1), *pins, uint32_t(*value), std::llround(latencyMs * 1e6));
}

} // namespace check
