#include "board_link.h"

#include "pin_levels.h"

#include <cstdio>

using namespace valmire;

QString baseText(uint16_t base) { return QStringLiteral("0x") + QString::number(base, 16).toUpper(); }

BoardLink::BoardLink(QObject *parent) : QObject(parent)
{
    own_.plug.store(static_cast<uint8_t>(SimulatedPlug::LedBoard));
}

BoardLink::~BoardLink() { stopWatching(); }

bool BoardLink::attach(uint16_t base, QString *whyNot)
{
    const ConnectorState carried = state();
    stopWatching();
    trace_.stop(); // before its ring goes
    file_.reset(); // ends the board at the old base first
    base_ = base;
    std::string why;
    bool anotherBoard = false;
    file_ = OwnedBoardFile::create(base, why, &anotherBoard);
    SharedPins &target = pins();
    target.plug.store(static_cast<uint8_t>(carried.plug));
    target.statusSwitches.store(carried.statusSwitches);
    target.dataSwitches.store(carried.dataSwitches);
    if (!file_) {
        std::fprintf(stderr, "lptlab-board: cannot serve the simulated port at 0x%X: %s\n", base, why.c_str());
        if (whyNot)
            *whyNot = anotherBoard ? QStringLiteral("ya hay otra placa conectada en %1").arg(baseText(base))
                                   : QStringLiteral("no se puede crear el archivo compartido (detalles en la salida de errores)");
    }
    startWatching();
    startTrace();
    emit changed();
    return file_ != nullptr;
}

void BoardLink::setPlug(SimulatedPlug plug)
{
    pins().plug.store(static_cast<uint8_t>(plug), std::memory_order_release);
    captureOwnChange();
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

void BoardLink::startWatching()
{
    if (!file_)
        return;
    watching_ = true;
    // Counted here, before attach() has the window show the pins, not on the
    // thread: a write made before that thread first runs is then still news.
    const uint32_t shown = file_->pins().writes.load();
    watcher_ = std::thread([this, shown] {
        file_->serveWrites(watching_, shown,
                           [this] { QMetaObject::invokeMethod(this, [this] { showWrites(); }, Qt::QueuedConnection); });
    });
}

void BoardLink::stopWatching()
{
    if (!watcher_.joinable())
        return;
    watching_ = false;
    file_->pins().wakeBoard();
    watcher_.join();
}

void BoardLink::showWrites()
{
    // At most once per frame: the window reads the pins afresh.
    emit changed();
}

void BoardLink::recordTrace(bool on)
{
    tracing_ = on;
    if (on)
        startTrace();
    else
        trace_.stop();
}

void BoardLink::startTrace()
{
    if (tracing_ && file_ && !trace_.recording())
        trace_.start(file_->trace(), [this] { return pinLevelWord(state()); });
}

void BoardLink::captureOwnChange()
{
    if (file_ && trace_.recording())
        captureRecord(file_->trace(), captureClockNs(), pinLevelWord(state()));
}
