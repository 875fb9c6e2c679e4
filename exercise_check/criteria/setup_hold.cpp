// tipo = "preparacion": setup and hold of data pins around each pulse of a
// signal (the printer's /STROBE against the data).
//   senal = "/STROBE"             the pulse's pin (default /STROBE)
//   nivel = 0                     the pulse's level (default 0: low)
//   datos = "D0-D7"               the data pins (default D0-D7)
//   preparacion_min_us = 0.5      the data steady at least this long before the pulse begins, and/or
//   mantenimiento_min_us = 0.5    after it ends
// On the port's clock, as the printer judges it. The data changing during
// the pulse is a hold broken by the pulse's end.
#include "criterion_catalog.h"
#include "pin_timeline.h"
#include "spanish_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace check {


namespace {

class SetupHold final : public Criterion {
public:
    SetupHold(PinSet signal, uint32_t level, PinSet data, int64_t setupNs, int64_t holdNs)
        : signal_(std::move(signal)), level_(level), data_(std::move(data)), setupNs_(setupNs), holdNs_(holdNs)
    {
    }

    Verdict judge(const RunRecord &run) const override
    {
        const std::vector<HeldValue> pulses = heldValues(run, signal_);
        const std::vector<HeldValue> data = heldValues(run, data_);
        int64_t worstSetup = INT64_MAX, worstHold = INT64_MAX;
        std::size_t worstSetupPulse = 0, worstHoldPulse = 0, count = 0;
        // Each worst case's stretch: from the data's change to the pulse's
        // start (setup), between the pulse's end and the data's next change (hold).
        int64_t worstSetupAt = -1, worstSetupUntil = -1, worstHoldAt = -1, worstHoldUntil = -1;
        std::size_t d = 0;
        for (const HeldValue &pulse : pulses) {
            if (pulse.value != level_ || pulse.fromStart || pulse.toEnd)
                continue;
            ++count;
            // The data value held as the pulse began.
            while (d + 1 < data.size() && data[d + 1].fromNs <= pulse.fromNs)
                ++d;
            const int64_t setup = pulse.fromNs - data[d].fromNs;
            // Until the data next changed after the pulse began.
            const int64_t hold = data[d].toNs - pulse.toNs;
            if (!data[d].fromStart && setup < worstSetup) {
                worstSetup = setup;
                worstSetupPulse = count;
                worstSetupAt = data[d].fromNs - run.startNs;
                worstSetupUntil = pulse.fromNs - run.startNs;
            }
            if (!data[d].toEnd && hold < worstHold) {
                worstHold = hold;
                worstHoldPulse = count;
                worstHoldAt = std::min(pulse.toNs, data[d].toNs) - run.startNs;
                worstHoldUntil = std::max(pulse.toNs, data[d].toNs) - run.startNs;
            }
        }
        const std::string pulseName = "pulsos de " + signal_.name();
        if (count == 0)
            return {false, "No hubo " + pulseName + "; " + asked(), -1};
        std::string measured;
        bool passed = true;
        int64_t at = -1, until = -1;
        if (setupNs_ > 0) {
            measured += worstSetup == INT64_MAX ? std::string("preparación sin cambios del dato")
                                                : "preparación mínima " + span(worstSetup) + " (pulso " + std::to_string(worstSetupPulse) + ")";
            if (worstSetup < setupNs_) {
                passed = false;
                at = worstSetupAt;
                until = worstSetupUntil;
            }
        }
        if (holdNs_ > 0) {
            measured += measured.empty() ? "" : ", ";
            if (worstHold == INT64_MAX)
                measured += "mantenimiento sin cambios del dato";
            else if (worstHold < 0)
                measured += data_.name() + " cambió durante el pulso " + std::to_string(worstHoldPulse);
            else
                measured += "mantenimiento mínimo " + span(worstHold) + " (pulso " + std::to_string(worstHoldPulse) + ")";
            if (worstHold < holdNs_ && passed) {
                passed = false;
                at = worstHoldAt;
                until = worstHoldUntil;
            }
        }
        return {passed, std::to_string(count) + " " + pulseName + ": " + measured + "; " + asked(), at, until};
    }

private:
    std::string asked() const
    {
        std::string text = "se pedía";
        if (setupNs_ > 0)
            text += " preparación de " + span(setupNs_);
        if (holdNs_ > 0)
            text += std::string(setupNs_ > 0 ? " y" : "") + " mantenimiento de " + span(holdNs_);
        return text + " como mínimo";
    }

    PinSet signal_;
    uint32_t level_;
    PinSet data_;
    int64_t setupNs_, holdNs_;
};

} // namespace

std::unique_ptr<Criterion> makeSetupHold(TableReader &table, const CriterionContext &)
{
    PinSet signal = singlePin(table, "senal", std::string("/STROBE"));
    const auto level = table.optionalInteger("nivel", 0, 1).value_or(0);
    const std::string dataText = table.optionalText("datos").value_or("D0-D7");
    const auto data = PinSet::parse(dataText);
    if (!data || (data->mask() & signal.mask()))
        fail(table.lineOf("datos"), "«datos» en " + table.whereEs() + " debe nombrar pines del conector distintos de la señal, como \"D0-D7\"",
             "\"datos\" in " + table.whereEn() + " must name connector pins other than the signal, such as \"D0-D7\"");
    const auto setup = table.optionalNumber("preparacion_min_us", 0.001, 1e9);
    const auto hold = table.optionalNumber("mantenimiento_min_us", 0.001, 1e9);
    if (!setup && !hold)
        fail(table.line(), "En " + table.whereEs() + " falta lo que se pide: «preparacion_min_us» o «mantenimiento_min_us»",
             "Nothing asked in " + table.whereEn() + ": give \"preparacion_min_us\" or \"mantenimiento_min_us\"");
    return std::make_unique<SetupHold>(signal, static_cast<uint32_t>(level), *data, setup ? std::llround(*setup * 1e3) : 0,
                                       hold ? std::llround(*hold * 1e3) : 0);
}

} // namespace check
