#include "check_run.h"

#include "machine_lateness.h"
#include "board_host.h"
#include "board_link.h"
#include "peripheral_catalog.h"
#include "peripheral_run.h"
#include "pin_levels.h"
#include "port_clock.h"
#include "replacing_file.h"
#include "report.h"
#include "table_reader.h"
#include "untrusted_program.h"
#include "vcd_writer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <ftw.h>
#include <unistd.h>

extern char **environ;

namespace check {

namespace {

// The base the check's board serves: the one students' programs use by
// default. Alone in its runtime folder, it meets no other board.
constexpr uint16_t kBase = 0x378;
// After the time limit, or at the end of its main process, what is left gets this long to end.
constexpr int64_t kGraceNs = 1'000'000'000;
// The lateness probe watches the whole run: the wait for a first access, the
// limit, the grace, and some slack.
constexpr int64_t kProbeSlackNs = 5'000'000'000;
// Less lost than this is a busy machine's usual jitter, not worth a longer limit and a note saying so.
constexpr int64_t kLeastExtensionNs = 10'000'000;
// While switch changes wait for the program's first access, it is looked for this often.
constexpr int64_t kFirstAccessLookNs = 1'000'000;

// A runtime folder of the check's own, removed with what the board and the
// program left in it (links are removed, never followed).
class OwnRuntimeFolder {
public:
    OwnRuntimeFolder()
    {
        const char *temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/lptlab-check-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~OwnRuntimeFolder()
    {
        if (!path_.empty())
            ::nftw(path_.c_str(), [](const char *path, const struct stat *, int, FTW *) { return ::remove(path) == 0 ? 0 : 0; }, 16,
                   FTW_DEPTH | FTW_PHYS);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

uint8_t applied(uint8_t levels, uint8_t mask, uint8_t wanted) { return uint8_t((levels & ~mask) | (wanted & mask)); }

// The program's environment: ours, with the simulated port and the check's runtime folder.
std::vector<std::string> programEnvironment(const std::string &runtimeFolder)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "XDG_RUNTIME_DIR" || name == "VALMIRE_PORT" || name == "VALMIRE_SIM_BASE" || name == "VALMIRE_SIM_PLUG")
            continue;
        environment.push_back(text);
    }
    environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
    environment.push_back("VALMIRE_PORT=sim"); // never a real port, whatever the machine has
    return environment;
}

void setSwitches(BoardLink &link, const SwitchSetting &setting)
{
    for (uint8_t bit = 1; bit != 0; bit = uint8_t(bit << 1)) {
        if (setting.statusMask & bit)
            link.setStatusSwitches(bit, setting.statusLevels & bit);
        if (setting.dataMask & bit)
            link.setDataSwitches(bit, setting.dataLevels & bit);
        if (setting.panelMask & bit)
            link.setPanelSwitches(bit, setting.panelLevels & bit);
    }
}

struct Replay {
    valmire::SimulatedPlug plug;
    std::vector<logic::TraceRecord> records; // all of the trace, real times
    std::vector<std::pair<int64_t, uint8_t>> panel; // the part's own switches: when, and how
    uint8_t startPanel = 0;

    // What the part showed at realNs: the trace fed again to a part of the
    // same kind, on the port's clock as the board's part was.
    valmire::PartFacts factsAt(int64_t realNs) const
    {
        std::unique_ptr<valmire::Peripheral> part = valmire::makePeripheral(plug);
        valmire::PortClock clock;
        uint32_t levels = 0;
        std::size_t nextPanel = 0;
        bool first = true;
        if (startPanel)
            part->panelChanged(records.empty() ? 0 : records.front().timeNs, startPanel);
        for (const logic::TraceRecord &record : records) {
            if (record.timeNs > realNs)
                break;
            for (; nextPanel < panel.size() && panel[nextPanel].first <= record.timeNs; ++nextPanel)
                part->panelChanged(clock.readAt(panel[nextPanel].first), panel[nextPanel].second);
            const int64_t at = clock.date(record.timeNs);
            const uint32_t outputs = record.levels & valmire::kOutputPinMask;
            if (first || outputs != levels)
                part->pinsChanged(at, outputs);
            first = false;
            levels = outputs;
        }
        return part->facts(clock.readAt(realNs));
    }
};

} // namespace

RunRecord runCheck(const Exercise &exercise, const CheckSetup &setup, const volatile int &interrupted)
{
    OwnRuntimeFolder folder;
    if (folder.path().empty())
        fail(0, "No se puede crear la carpeta de la placa de la comprobación", "Cannot make the check's board folder");
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);

    logic::ReplacingFile vcd;
    std::string why;
    if (!setup.vcdPath.empty() && !vcd.prepare(setup.vcdPath, why))
        fail(0, "No se puede guardar la traza en " + valmire::escaped(setup.vcdPath), "Cannot write the trace to " + valmire::quoted(setup.vcdPath) + ": " + why);

    BoardInputs inputs;
    inputs.plug = exercise.plug;
    inputs.statusSwitches = applied(inputs.statusSwitches, exercise.start.statusMask, exercise.start.statusLevels);
    inputs.dataSwitches = applied(inputs.dataSwitches, exercise.start.dataMask, exercise.start.dataLevels);
    inputs.panelSwitches = applied(inputs.panelSwitches, exercise.start.panelMask, exercise.start.panelLevels);
    BoardLink::setStartingInputs(inputs);
    BoardLink link;
    link.recordTrace(true);
    if (!link.attach(kBase, nullptr))
        fail(0, "No se puede montar la placa de la comprobación (detalles en la salida de errores)", "Cannot set up the check's board");

    RunRecord run;
    run.plug = exercise.plug;
    run.startLevels = valmire::pinLevelWord(link.state());
    std::vector<std::pair<int64_t, uint8_t>> panelChanges;

    LatenessProbe probe(2 * exercise.timeLimitNs + kGraceNs + kProbeSlackNs);
    UntrustedProgram program;
    const bool started = program.start(setup.program, programEnvironment(folder.path()));
    run.startNs = started ? program.startedNs() : valmire::captureClockNs();
    if (started)
        probe.watchProgram(program.pid());
    std::size_t nextChange = 0;
    // What the probe had seen lost as the exercise's clock started: the
    // machine's stalls, and the program's own wait for a core.
    int64_t lostAtOrigin = -1;
    int64_t waitAtOrigin = 0;
    while (started && program.running() && !interrupted) {
        const int64_t now = valmire::captureClockNs();
        // The exercise's clock starts as the program first uses the port,
        // however long it took to start: the switches change on it, and the
        // time limit counts on it too when that access came within the limit
        // (else from the start, so that a program that never uses the port
        // still gets no more than the limit).
        if (!run.firstAccessNs) {
            const int64_t answered = valmire::BoardHost::firstAnsweredNs();
            if (answered && answered < run.startNs + exercise.timeLimitNs + run.limitExtendedNs)
                run.firstAccessNs = answered;
        }
        // A machine that stopped running us (a stall of all it runs), or
        // kept the program waiting for a core, gives the program that time
        // back, up to the limit again: a right program on a loaded machine
        // ends late through no fault of its own.
        if (run.firstAccessNs && lostAtOrigin < 0) {
            lostAtOrigin = probe.lostNs();
            waitAtOrigin = probe.programWaitNs();
        }
        const int64_t lost = std::max(probe.lostNs() - std::max<int64_t>(lostAtOrigin, 0), probe.programWaitNs() - waitAtOrigin);
        run.limitExtendedNs = lost >= kLeastExtensionNs ? std::min(lost, exercise.timeLimitNs) : 0;
        const int64_t deadline = run.exerciseOriginNs() + exercise.timeLimitNs + run.limitExtendedNs;
        for (; run.firstAccessNs && nextChange < exercise.changes.size() && run.firstAccessNs + exercise.changes[nextChange].atNs <= now;
             ++nextChange) {
            const SwitchSetting &change = exercise.changes[nextChange];
            run.switchChangeNs.push_back(valmire::captureClockNs());
            setSwitches(link, change);
            if (change.panelMask)
                panelChanges.emplace_back(run.switchChangeNs.back(), link.state().panelSwitches);
        }
        if (now >= deadline)
            break;
        int64_t nextAt = deadline;
        if (!run.firstAccessNs)
            nextAt = std::min(nextAt, now + kFirstAccessLookNs); // the limit may move to it
        if (nextChange < exercise.changes.size())
            nextAt = run.firstAccessNs ? run.firstAccessNs + exercise.changes[nextChange].atNs : now + kFirstAccessLookNs;
        program.serve(std::min(nextAt, deadline));
        QCoreApplication::sendPostedEvents(); // the board's own news of the writes
    }
    if (!run.firstAccessNs && valmire::BoardHost::firstAnsweredNs() < run.startNs + exercise.timeLimitNs + run.limitExtendedNs)
        run.firstAccessNs = valmire::BoardHost::firstAnsweredNs();
    if (started) {
        if (program.running()) {
            program.outcome().stoppedAtLimit = !interrupted;
            program.outcome().stoppedByCheck = interrupted != 0;
            program.stop(kGraceNs);
        } else {
            program.outcome().strayProcesses = program.killEverything();
        }
        program.finishOutput();
    }
    run.program = program.outcome();
    run.boardSilentNs = link.longestBeatGapNs();
    run.lateness = probe.stop();
    run.endNs = valmire::captureClockNs();

    // What the part shows now, and all it said.
    if (link.part().has()) {
        link.part().catchUpNow();
        link.part().read([&](const valmire::PeripheralRun &part) {
            run.finalFacts = part.part().facts(part.portTime(run.endNs));
            run.notices.assign(part.part().notices().kept().begin(), part.part().notices().kept().end());
            run.noticesGiven = part.part().notices().given();
            run.noticesDropped = part.part().notices().dropped();
            return 0;
        });
    }
    link.recordTrace(false);
    auto replay = std::make_shared<Replay>();
    replay->plug = exercise.plug;
    replay->panel = panelChanges;
    replay->startPanel = inputs.panelSwitches;
    link.trace().read([&](const logic::LogicTrace &trace) {
        valmire::PortClock clock;
        replay->records.reserve(trace.records().size());
        for (const logic::TraceRecord &record : trace.records()) {
            replay->records.push_back(record);
            const int64_t portNs = clock.date(record.timeNs);
            if (record.timeNs < run.startNs)
                run.startLevels = record.levels;
            else if (record.timeNs <= run.endNs)
                run.samples.push_back({record.timeNs, portNs, record.levels});
        }
        for (const logic::TraceGap &gap : trace.gaps())
            if (gap.untilNs >= run.startNs)
                run.lostChanges += std::max<uint64_t>(gap.changes, 1);
        run.traceIncomplete = run.lostChanges > 0 || (trace.forgotten() > 0 && trace.forgottenUntilNs() >= run.startNs);
        if (!setup.vcdPath.empty()) {
            why = logic::whyNotSavable(trace, trace.firstNs(), trace.endNs());
            if (why.empty() && logic::writeVcdFile(vcd.freshPath(), trace, trace.firstNs(), trace.endNs(), why))
                vcd.commit(why);
        }
        return 0;
    });
    if (!why.empty())
        std::fprintf(stderr, "lptlab-check: cannot write the trace to %s: %s\n", valmire::quoted(setup.vcdPath).c_str(), why.c_str());
    run.factsAt = [replay](int64_t realNs) { return replay->factsAt(realNs); };
    return run;
}

} // namespace check
