/*
 * Turns how the program ran into the verdict that comes before the criteria. A program that never
 * started, or a check that was interrupted, ends the judgement at once. Otherwise the way the
 * program ended sets the base verdict. Stray processes, lost pin changes and a silent board each
 * fail it and append their reason, while cut output only adds a note. signalName formats a signal
 * for these messages.
 */
#include "execution_verdict.h"

#include "spanish_text.h"

#include <csignal>
#include <cstring>

namespace check {

Verdict judgeExecution(const Exercise &exercise, const RunRecord &run)
{
    const ProgramOutcome &program = run.program;
    const std::string limit = span(exercise.timeLimitNs);
    if (!program.started)
        return {false, "El programa no arrancó: " + program.whyNotStarted, 0};
    if (program.stoppedByCheck)
        return {false, "La comprobación se interrumpió a los " + span(run.endNs - run.startNs) + " y el programa se detuvo", -1};
    Verdict verdict{true, "", -1};
    // The limit made longer by a stalled machine, when that counted.
    const std::string extended = run.limitExtendedNs > 0 ? " (alargado " + span(run.limitExtendedNs) + ": el equipo fue con retraso)" : "";
    // The limit is counted from the exercise origin, not from the run's start. Only a program that
    // ended by itself past it gets the extension mentioned.
    const bool endedPastLimit = run.startNs + program.ranNs > run.exerciseOriginNs() + exercise.timeLimitNs;
    if (program.stoppedAtLimit) {
        // Being stopped at the limit fails only an exercise that must end; otherwise it is the
        // expected outcome.
        if (exercise.mustEnd) {
            verdict = {false, "El programa no terminó en " + limit + ": se detuvo al acabar el tiempo" + extended, exercise.timeLimitNs};
        } else {
            verdict.measured = "El programa siguió hasta el tiempo límite (" + limit + ") y se detuvo, como pide el ejercicio" + extended;
        }
    } else if (program.signal != 0) {
        // A signal fails the run, and the verdict points at the moment the program ended.
        verdict = {false, "El programa terminó por la señal " + signalName(program.signal) + " a los " + span(program.ranNs), program.ranNs};
    } else {
        verdict.measured = "El programa terminó solo a los " + span(program.ranNs) + " con el estado " + std::to_string(program.exitStatus);
        if (endedPastLimit)
            verdict.measured += extended;
        if (!exercise.mustEnd)
            verdict.measured += " (el ejercicio lo habría detenido a los " + limit + ")";
    }
    if (program.strayProcesses > 0) {
        verdict.passed = false;
        verdict.measured += "; dejó " + std::to_string(program.strayProcesses)
                          + (program.strayProcesses == 1 ? " proceso en marcha, detenido" : " procesos en marcha, detenidos");
    }
    if (run.traceIncomplete) {
        verdict.passed = false;
        verdict.measured += "; la placa perdió " + (run.lostChanges ? std::to_string(run.lostChanges) + (run.lostChanges == 1 ? " cambio" : " cambios") : std::string("cambios"))
                          + " de los pines (escribió más deprisa de lo que la placa registra): lo medido no es fiable";
    }
    // machineTooLoaded marks this failure apart from the others, alongside the request to repeat
    // the check.
    if (run.boardMayHaveBeenLost()) {
        verdict.passed = false;
        verdict.machineTooLoaded = true;
        verdict.measured += "; la placa de la comprobación estuvo " + span(run.boardSilentNs)
                          + " sin dar señales de vida (el equipo iba muy cargado) y el programa pudo dejar de verla y usar su propio puerto:"
                            " lo medido no es fiable; repite la comprobación con el equipo menos cargado";
    }
    if (program.outputCut > 0)
        verdict.measured += "; su salida se cortó tras " + std::to_string(program.output.size() / 1024) + " KiB (" + std::to_string(program.outputCut)
                          + " bytes más descartados)";
    return verdict;
}

std::string signalName(int signal)
{
    // When sigabbrev_np knows no name, the bare number is used. The description in brackets is
    // added only when strsignal gives one.
    const char *abbreviation = sigabbrev_np(signal);
    const char *description = strsignal(signal);
    return std::string(abbreviation ? "SIG" + std::string(abbreviation) : std::to_string(signal))
         + (description ? " (" + std::string(description) + ")" : std::string());
}

} // namespace check
