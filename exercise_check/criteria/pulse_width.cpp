// tipo = "pulso": the pulses on one pin, their width and how many.
//   pin = "/STROBE"     the pin
//   nivel = 0           the pulse's level (default 0: a low pulse)
//   ancho_min_us = 0.5  each pulse at least this wide, and/or
//   ancho_max_us = 500  at most
//   cuantos = 4         exactly this many pulses
// Widths on the port's clock (each write a microsecond at least, as on the
// lab PC's real port). Only whole pulses count: begun and ended in the run.
// A pulse made with a sleep may be wider than the most by what the
// machine's lateness explains (lateness_allowance.h); the least is what the
// part needs, judged as it is.
#include "criterion_catalog.h"
#include "lateness_allowance.h"
#include "pin_timeline.h"
#include "spanish_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace check {


namespace {

class PulseWidth final : public Criterion {
public:
    PulseWidth(PinSet pin, uint32_t level, int64_t leastNs, int64_t mostNs, int64_t count)
        : pin_(std::move(pin)), level_(level), leastNs_(leastNs), mostNs_(mostNs), count_(count)
    {
    }

    Verdict judge(const RunRecord &run) const override
    {
        const std::vector<HeldValue> held = heldValues(run, pin_);
        int64_t pulses = 0, narrowest = INT64_MAX, widest = 0;
        const HeldValue *badPulse = nullptr;
        TimeJudgement tooWide; // the bad pulse's, when it was too wide
        Verdict verdict;
        for (const HeldValue &value : held) {
            if (value.value != level_ || value.fromStart || value.toEnd)
                continue;
            ++pulses;
            narrowest = std::min(narrowest, value.length());
            widest = std::max(widest, value.length());
            if (badPulse)
                continue;
            if (leastNs_ > 0 && value.length() < leastNs_) {
                badPulse = &value;
            } else if (mostNs_ > 0) {
                const TimeJudgement judgement = judgeAtMost(run, value.length(), mostNs_, mostNs_, {value.fromRealNs, value.toRealNs});
                noteLateness(verdict, judgement);
                if (!judgement.passed) {
                    badPulse = &value;
                    tooWide = judgement;
                }
            }
        }
        const std::string what = std::string(pulses == 1 ? " pulso" : " pulsos") + " de " + pin_.name() + " a nivel "
                               + (level_ ? "alto" : "bajo");
        std::string measured = std::to_string(pulses) + what;
        if (pulses > 0)
            measured += pulses == 1 || span(narrowest) == span(widest) ? ", de " + span(narrowest) : ", de " + span(narrowest) + " a " + span(widest);
        measured += "; se pedía" + asked();
        verdict.passed = !(count_ >= 0 && pulses != count_) && !(pulses == 0 && count_ != 0) && !badPulse;
        if (badPulse) {
            verdict.measured = "Un pulso de " + span(badPulse->length()) + ": " + measured + latenessNote(tooWide);
            verdict.atNs = badPulse->fromNs - run.startNs;
            verdict.untilNs = badPulse->toNs - run.startNs;
        } else {
            verdict.measured = measured + (verdict.passed ? latenessNote(TimeJudgement{true, verdict.latenessAllowedNs}) : "");
        }
        if (!verdict.passed)
            verdict.latenessAllowedNs = 0;
        return verdict;
    }

private:
    std::string asked() const
    {
        std::string parts;
        if (count_ >= 0)
            parts += "n " + std::to_string(count_) + " pulsos";
        if (leastNs_ > 0 && mostNs_ > 0)
            parts += (parts.empty() ? " " : ", ") + std::string("de ") + span(leastNs_) + " a " + span(mostNs_);
        else if (leastNs_ > 0)
            parts += (parts.empty() ? " " : ", ") + std::string("al menos ") + span(leastNs_);
        else if (mostNs_ > 0)
            parts += (parts.empty() ? " " : ", ") + std::string("como mucho ") + span(mostNs_);
        return parts;
    }

    PinSet pin_;
    uint32_t level_;
    int64_t leastNs_, mostNs_, count_;
};

} // namespace

std::unique_ptr<Criterion> makePulseWidth(TableReader &table, const CriterionContext &)
{
    PinSet pin = singlePin(table, "pin");
    const auto level = table.optionalInteger("nivel", 0, 1).value_or(0);
    const auto least = table.optionalNumber("ancho_min_us", 0.001, 1e9);
    const auto most = table.optionalNumber("ancho_max_us", 0.001, 1e9);
    const auto count = table.optionalInteger("cuantos", 0, 1'000'000);
    if (!least && !most && !count)
        fail(table.line(), "En " + table.whereEs() + " falta lo que se pide: «ancho_min_us», «ancho_max_us» o «cuantos»",
             "Nothing asked in " + table.whereEn() + ": give \"ancho_min_us\", \"ancho_max_us\" or \"cuantos\"");
    if (least && most && *least > *most)
        fail(table.lineOf("ancho_max_us"), "«ancho_max_us» es menor que «ancho_min_us» en " + table.whereEs(),
             "\"ancho_max_us\" is less than \"ancho_min_us\" in " + table.whereEn());
    return std::make_unique<PulseWidth>(pin, static_cast<uint32_t>(level), least ? std::llround(*least * 1e3) : 0,
                                        most ? std::llround(*most * 1e3) : 0, count.value_or(-1));
}

} // namespace check
