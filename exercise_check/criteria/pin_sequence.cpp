// tipo = "secuencia": values on a set of pins, in order, each held for a
// given time with a tolerance; a pattern repeated, with its rate.
//   pines = "D0-D7"           the pins, first one bit 0 (default the data pins)
//   valores = [1, 2, 4, 8]    the values in order
//   repeticiones = 3          the pattern, that many times in a row (default 1)
//   duracion_ms = 500         each value's time, or
//   frecuencia_hz = 2         the whole pattern's rate (times a second)
//   tolerancia_pct = 10       on the time (default 10)
//   ignorar_us = 50           values held less than this are glitches (default 50)
// The time of a value held since the program started, or still held as the
// run ended, is not judged: when it came, or how long it would have lasted,
// is not known. A hold may be longer or shorter by what the machine's
// lateness explains (lateness_allowance.h).
#include "criterion_catalog.h"
#include "lateness_allowance.h"
#include "pin_timeline.h"
#include "spanish_text.h"

#include <algorithm>
#include <cmath>

namespace check {

namespace {

class PinSequence final : public Criterion {
public:
    PinSequence(PinSet pins, std::vector<uint32_t> values, int64_t holdNs, double tolerance, int64_t ignoreNs, std::string asked)
        : pins_(std::move(pins)), values_(std::move(values)), holdNs_(holdNs), tolerance_(tolerance), ignoreNs_(ignoreNs),
          asked_(std::move(asked))
    {
    }

    Verdict judge(const RunRecord &run) const override
    {
        const std::vector<HeldValue> held = heldValues(run, pins_, ignoreNs_);
        // The start that matches the longest part of the sequence.
        std::size_t bestStart = held.size(), bestLength = 0;
        int tries = 0;
        for (std::size_t start = 0; start < held.size() && tries < 10'000 && bestLength < values_.size(); ++start) {
            if (held[start].value != values_[0])
                continue;
            ++tries;
            std::size_t length = 1;
            while (length < values_.size() && start + length < held.size() && held[start + length].value == values_[length])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestStart = start;
            }
        }
        const std::string name = pins_.name();
        if (bestLength == 0)
            return {false, name + " nunca mostró " + pins_.valueText(values_[0]) + "; " + asked_, -1};
        if (bestLength < values_.size()) {
            const std::size_t at = bestStart + bestLength;
            const std::string got = std::to_string(bestLength) + " de " + std::to_string(values_.size()) + " valores en orden";
            if (at >= held.size())
                return {false, name + ": " + got + "; tras " + pins_.valueText(values_[bestLength - 1])
                                   + " no cambió más y se esperaba " + pins_.valueText(values_[bestLength]),
                        held.back().fromNs - run.startNs, held.back().toNs - run.startNs};
            return {false, name + ": " + got + "; pasó de " + pins_.valueText(values_[bestLength - 1]) + " a "
                               + pins_.valueText(held[at].value) + " y se esperaba " + pins_.valueText(values_[bestLength]),
                    held[at].fromNs - run.startNs, held[at].toNs - run.startNs};
        }
        std::string inOrder = name + " mostró los " + std::to_string(values_.size()) + " valores en orden";
        if (holdNs_ <= 0)
            return {true, inOrder, -1};
        int64_t shortest = INT64_MAX, longest = 0;
        const auto toleranceNs = std::llround(tolerance_ * double(holdNs_));
        Verdict verdict{true, "", -1};
        for (std::size_t k = 0; k < values_.size(); ++k) {
            const std::size_t at = bestStart + k;
            const HeldValue &value = held[at];
            if (value.fromStart || value.toEnd)
                continue;
            shortest = std::min(shortest, value.length());
            longest = std::max(longest, value.length());
            TimeJudgement judgement = judgeAtMost(run, value.length(), holdNs_ + toleranceNs, holdNs_, {value.fromRealNs, value.toRealNs});
            if (judgement.passed) {
                noteLateness(verdict, judgement);
                // The value before it, if its start is known: how much longer than asked it was.
                const bool beforeKnown = at > 0 && !held[at - 1].fromStart;
                const RealSpan before = beforeKnown ? RealSpan{held[at - 1].fromRealNs, value.fromRealNs} : RealSpan{value.fromRealNs, value.fromRealNs};
                judgement = judgeAtLeast(run, value.length(), holdNs_ - toleranceNs, holdNs_, before,
                                         beforeKnown ? held[at - 1].length() - holdNs_ : 0);
            }
            noteLateness(verdict, judgement);
            if (!judgement.passed) {
                verdict.passed = false;
                verdict.measured = name + " = " + pins_.valueText(value.value) + " durante " + span(value.length()) + "; " + asked_
                                 + latenessNote(judgement);
                verdict.atNs = value.fromNs - run.startNs;
                verdict.untilNs = value.toNs - run.startNs;
                verdict.latenessAllowedNs = 0;
                return verdict;
            }
        }
        if (shortest == INT64_MAX) {
            verdict.measured = inOrder + "; " + asked_;
            return verdict;
        }
        const std::string lengths = span(shortest) == span(longest) ? span(shortest) : span(shortest) + " a " + span(longest);
        verdict.measured = inOrder + ", cada uno de " + lengths + "; " + asked_ + latenessNote(TimeJudgement{true, verdict.latenessAllowedNs});
        return verdict;
    }

private:
    PinSet pins_;
    std::vector<uint32_t> values_;
    int64_t holdNs_;
    double tolerance_;
    int64_t ignoreNs_;
    std::string asked_;
};

} // namespace

std::unique_ptr<Criterion> makePinSequence(TableReader &table, const CriterionContext &)
{
    const std::string pinsText = table.optionalText("pines").value_or("D0-D7");
    const auto pins = PinSet::parse(pinsText);
    if (!pins)
        fail(table.lineOf("pines"), "«pines» en " + table.whereEs() + " no nombra pines del conector: «" + pinsText + "» (por ejemplo \"D0-D7\", \"D0,D1\", \"/STROBE\")",
             "\"pines\" in " + table.whereEn() + " names no connector pins (such as \"D0-D7\", \"D0,D1\", \"/STROBE\")");
    const int64_t most = (int64_t{1} << pins->size()) - 1;
    const std::vector<int64_t> pattern = table.integers("valores", 0, most);
    const int64_t times = table.optionalInteger("repeticiones", 1, 10'000).value_or(1);
    const auto holdMs = table.optionalNumber("duracion_ms", 0.001, 600'000);
    const auto rateHz = table.optionalNumber("frecuencia_hz", 0.001, 1e6);
    if (holdMs && rateHz)
        fail(table.lineOf("frecuencia_hz"), "En " + table.whereEs() + " va «duracion_ms» o «frecuencia_hz», no las dos",
             "Give either \"duracion_ms\" or \"frecuencia_hz\" in " + table.whereEn() + ", not both");
    const double tolerance = table.optionalNumber("tolerancia_pct", 0, 100).value_or(10) / 100.0;
    const double ignoreUs = table.optionalNumber("ignorar_us", 0, 1e6).value_or(50);
    std::vector<uint32_t> values;
    for (int64_t time = 0; time < times; ++time)
        for (int64_t value : pattern)
            values.push_back(static_cast<uint32_t>(value));
    int64_t holdNs = 0;
    std::string asked = "se pedían";
    const std::string percent = number(tolerance * 100) + " %";
    if (holdMs) {
        holdNs = std::llround(*holdMs * 1e6);
        asked += " " + span(holdNs) + " ± " + percent + " cada uno";
    } else if (rateHz) {
        holdNs = std::llround(1e9 / (*rateHz * double(pattern.size())));
        asked += " " + number(*rateHz) + " Hz (" + span(holdNs) + " cada valor) ± " + percent;
    } else {
        asked = "se pedía ese orden";
    }
    if (holdNs > 0 && times > 1)
        asked += ", " + std::to_string(times) + " veces el patrón";
    return std::make_unique<PinSequence>(*pins, values, holdNs, tolerance, std::llround(ignoreUs * 1e3), asked);
}

} // namespace check
