/*
 * Decides whether a time outside its tolerance is excused by the lateness the run recorded on the
 * real clock. judgeAtMost looks for lateness within the time's own span. judgeAtLeast looks in the
 * span before it and caps the allowance by how much that span overran. latenessNote words the
 * outcome and noteLateness folds it into a Verdict.
 */
#include "lateness_allowance.h"

#include "criterion.h"
#include "spanish_text.h"

#include <algorithm>

namespace check {

TimeJudgement judgeAtMost(const RunRecord &run, int64_t measuredNs, int64_t mostNs, int64_t askedNs, RealSpan own)
{
    TimeJudgement judgement;
    if (measuredNs <= mostNs) {
        judgement.passed = true;
        return judgement;
    }
    judgement.lateSeenNs = run.lateness.worstNs(own.fromNs, own.toNs);
    // Asked 500 ms with most 550 ms, measured 600 ms and 80 ms lateness seen: the allowance is
    // min(80, 500) = 80, which covers the 50 ms excess, so the time passes with 80 ms allowed.
    const int64_t allowance = std::min(judgement.lateSeenNs, askedNs);
    judgement.passed = measuredNs - mostNs <= allowance;
    judgement.allowedNs = judgement.passed ? allowance : 0;
    judgement.tooLoaded = !judgement.passed && judgement.lateSeenNs >= measuredNs - mostNs; // the cap failed it
    return judgement;
}

TimeJudgement judgeAtLeast(const RunRecord &run, int64_t measuredNs, int64_t leastNs, int64_t askedNs, RealSpan before,
                           int64_t beforeExcessNs)
{
    TimeJudgement judgement;
    if (measuredNs >= leastNs) {
        judgement.passed = true;
        return judgement;
    }
    judgement.lateSeenNs = run.lateness.worstNs(before.fromNs, before.toNs);
    // The clamp at 0 means a span before that was not longer than asked excuses nothing.
    const int64_t allowance = std::clamp<int64_t>(std::min(judgement.lateSeenNs, beforeExcessNs), 0, askedNs);
    judgement.passed = leastNs - measuredNs <= allowance;
    judgement.allowedNs = judgement.passed ? allowance : 0;
    judgement.tooLoaded = !judgement.passed && std::min(judgement.lateSeenNs, beforeExcessNs) >= leastNs - measuredNs; // the cap failed it
    return judgement;
}

std::string latenessNote(const TimeJudgement &judgement)
{
    if (judgement.tooLoaded)
        return " (el equipo fue con tanto retraso, hasta " + span(judgement.lateSeenNs)
             + ", que no se puede juzgar el tiempo: repite la comprobación con el equipo menos cargado)";
    if (judgement.allowedNs > 0)
        return " (el equipo fue con retraso: se toleran " + span(judgement.allowedNs) + " más)";
    return {};
}

void noteLateness(Verdict &verdict, const TimeJudgement &judgement)
{
    // Across several judgements the verdict keeps the largest allowance and stays too loaded once
    // any judgement was.
    verdict.latenessAllowedNs = std::max(verdict.latenessAllowedNs, judgement.allowedNs);
    verdict.machineTooLoaded = verdict.machineTooLoaded || judgement.tooLoaded;
}

} // namespace check
