// tipo = "estado": the program ended by itself with this exit status.
//   estado = 0
#include "criterion_catalog.h"
#include "execution_verdict.h"
#include "spanish_text.h"


namespace check {


namespace {

class ExitStatus final : public Criterion {
public:
    explicit ExitStatus(int status) : status_(status) {}

    Verdict judge(const RunRecord &run) const override
    {
        const ProgramOutcome &program = run.program;
        const std::string asked = "se pedía el estado " + std::to_string(status_);
        // The cases go in order: not started, killed by a signal, not finished; only a program
        // that exited by itself has its status compared.
        if (!program.started)
            return {false, "El programa no arrancó; " + asked, -1};
        if (program.signal != 0)
            return {false, "El programa terminó por la señal " + signalName(program.signal) + "; " + asked, -1};
        if (!program.exited)
            return {false, "El programa no terminó; " + asked, -1};
        // atNs stays -1 because an exit status belongs to no moment of the run.
        return {program.exitStatus == status_,
                "El programa terminó con el estado " + std::to_string(program.exitStatus) + "; " + asked, -1};
    }

private:
    int status_;
};

} // namespace

std::unique_ptr<Criterion> makeExitStatus(TableReader &table, const CriterionContext &)
{
    // An exit status can only be 0 to 255; when estado is absent, text reports it missing before
    // *status is read.
    const auto status = table.optionalInteger("estado", 0, 255);
    if (!status)
        table.text("estado");
    return std::make_unique<ExitStatus>(int(*status));
}

} // namespace check
