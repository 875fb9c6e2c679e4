/*
 * Keeps the pins either in the shared region of a BoardHost serving a base or in the link's own
 * copy when attached to nothing, and pins() picks which one. attach() stops watching, the part,
 * the trace and the old host in that order before it creates a new host. It carries the plug and
 * switches across, then restarts watching, trace and part. The switch setters write the chosen
 * bytes, record the change while something reads the ring, and emit changed(). The watch thread's
 * callback is queued onto the object's thread before it emits.
 */
#include "board_link.h"

#include "pin_levels.h"

#include <cstdio>

using namespace valmire;

QString baseText(uint16_t base) { return QStringLiteral("0x") + QString::number(base, 16).toUpper(); }

namespace {
// Read by each new link's constructor, so setStartingInputs affects only links built after it.
BoardInputs startingInputs;
}

void BoardLink::setStartingInputs(const BoardInputs &inputs) { startingInputs = inputs; }

BoardLink::BoardLink(QObject *parent) : QObject(parent)
{
    own_.plug.store(static_cast<uint8_t>(startingInputs.plug));
    own_.statusSwitches.store(startingInputs.statusSwitches);
    own_.dataSwitches.store(startingInputs.dataSwitches);
    own_.panelSwitches.store(startingInputs.panelSwitches);
}

BoardLink::~BoardLink() { stopWatching(); }

bool BoardLink::attach(uint16_t base, QString *whyNot)
{
    // Taken before the host is reset, since pins() still reads the old host here; only the plug
    // and switch bytes are carried, not the driven pins.
    const ConnectorState carried = state();
    stopWatching();
    stopPart();
    trace_.stop(); // before its ring goes
    host_.reset(); // ends the board at the old base first
    base_ = base;
    std::string why;
    bool anotherBoard = false;
    host_ = BoardHost::create(base, why, &anotherBoard);
    // After create(), pins() is the new host's region, or own_ when creation failed, so the
    // carried inputs land in whichever is now in use.
    SharedPins &target = pins();
    target.plug.store(static_cast<uint8_t>(carried.plug));
    target.statusSwitches.store(carried.statusSwitches);
    target.dataSwitches.store(carried.dataSwitches);
    target.panelSwitches.store(carried.panelSwitches);
    if (!host_) {
        std::fprintf(stderr, "lptlab-board: cannot serve the simulated port at 0x%X: %s\n", base, why.c_str());
        if (whyNot)
            *whyNot = anotherBoard ? QStringLiteral("ya hay otra placa conectada en %1").arg(baseText(base))
                                   : QStringLiteral("no se puede compartir el puerto (detalles en la salida de errores)");
    }
    // Each of these returns early without a host, so after a failed attach none of them starts.
    startWatching();
    startTrace();
    startPart();
    emit changed();
    return host_ != nullptr;
}

void BoardLink::setPlug(SimulatedPlug plug)
{
    // Choosing the plug already in place does nothing, and the running part is not restarted.
    if (plugFromByte(pins().plug.load()) == plug)
        return;
    // The old part is stopped and its state forgotten before the plug byte changes, so it never
    // runs under the new plug.
    stopPart();
    part_.forget();
    pins().plug.store(static_cast<uint8_t>(plug), std::memory_order_release);
    captureOwnChange();
    startPart();
    emit changed();
}

void BoardLink::setBits(std::atomic<uint8_t> &byte, uint8_t mask, bool high)
{
    // Only the board writes these bytes, so a plain read-modify-write is enough.
    const uint8_t value = byte.load(std::memory_order_relaxed);
    byte.store(high ? (value | mask) : (value & ~mask), std::memory_order_release);
}

void BoardLink::setStatusSwitches(uint8_t mask, bool high)
{
    setBits(pins().statusSwitches, mask, high);
    captureOwnChange();
    emit changed();
}

void BoardLink::setDataSwitches(uint8_t mask, bool high)
{
    setBits(pins().dataSwitches, mask, high);
    captureOwnChange();
    emit changed();
}

void BoardLink::setPanelSwitches(uint8_t mask, bool high)
{
    setBits(pins().panelSwitches, mask, high);
    emit changed();
}

ConnectorState BoardLink::state() const
{
    // When a part is present, its drive at the current time, given the panel switches, replaces
    // the driven mask and levels.
    ConnectorState pins = this->pins().load();
    if (part_.has()) {
        const PinDrive drive = part_.read([&](const PeripheralRun &run) { return run.drives(captureClockNs(), pins.panelSwitches); });
        pins.drivenMask = drive.mask;
        pins.drivenLevels = drive.levels;
    }
    return pins;
}

void BoardLink::startPart()
{
    const SimulatedPlug plug = plugFromByte(pins().plug.load());
    if (!host_ || !isPeripheral(plug))
        return;
    // Keeps the ring recording while the part runs, even with the trace off; stopPart undoes this
    // and clears the ring's recording flag when no trace still needs it.
    trace_.leaveRingRecording(true);
    part_.start(plug, boardTrace(host_->layout()), [this] { return pinLevelWord(pins().load()); },
                [this] { return pins().panelSwitches.load(std::memory_order_relaxed); });
}

void BoardLink::stopPart()
{
    if (!part_.running())
        return;
    part_.stop();
    trace_.leaveRingRecording(false);
    if (host_ && !trace_.recording())
        boardTrace(host_->layout()).recording.store(0, std::memory_order_relaxed);
}

void BoardLink::startWatching()
{
    if (!host_)
        return;
    // Counted here, before attach() has the window show the pins, not on the
    // watch thread: a write made before that thread first runs is then still news.
    host_->start(host_->pins().writes.load(),
                 [this] { QMetaObject::invokeMethod(this, [this] { showWrites(); }, Qt::QueuedConnection); });
}

void BoardLink::stopWatching()
{
    if (host_)
        host_->stop();
}

void BoardLink::showWrites()
{
    // At most once per frame: the window reads the pins afresh.
    emit changed();
}

void BoardLink::recordTrace(bool on)
{
    // Remembered so that attach() restarts the trace on a new host.
    tracing_ = on;
    if (on)
        startTrace();
    else
        trace_.stop();
}

void BoardLink::startTrace()
{
    // Starts only when a trace is wanted, a host exists and no trace is already running, so
    // repeated calls from attach() do not restart it.
    if (tracing_ && host_ && !trace_.recording())
        trace_.start(boardTrace(host_->layout()), [this] { return capturedLevelWord(state()); }, [this] {
            return logic::TraceRecorder::Plugged{plugFromByte(pins().plug.load(std::memory_order_relaxed)),
                                                 pins().panelSwitches.load(std::memory_order_relaxed)};
        });
}

void BoardLink::captureOwnChange()
{
    // Only recorded when a trace or a part reads the ring; otherwise nothing consumes the record.
    if (host_ && (trace_.recording() || part_.running()))
        captureRecord(boardTrace(host_->layout()), captureClockNs(), capturedLevelWord(state()));
}
