// The window's link to the board's side of the simulated port
// (valmire::BoardHost): serves a base, and has the window show what the
// programs write, at most once per screen frame.
#pragma once

#include "board_host.h"
#include "plugged_part.h"
#include "trace_recorder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// The board's inputs: what is plugged into the port and the levels of its
// switches (1 = high; status switches in status-bit positions).
struct BoardInputs {
    valmire::SimulatedPlug plug = valmire::SimulatedPlug::LedBoard;
    uint8_t statusSwitches = valmire::status::kPinMask;
    uint8_t dataSwitches = 0xFF;
    uint8_t panelSwitches = 0; // a part's own switches (bit 0: the printer's paper out)
};

// A base as the board shows it: 0x378, 0xD010.
QString baseText(uint16_t base);

class BoardLink : public QObject {
    Q_OBJECT
public:
    explicit BoardLink(QObject *parent = nullptr);
    ~BoardLink() override;

    // The inputs every link made from now on starts with (the LED-and-switch
    // board, every switch high, unless lptlab-board's command line says otherwise).
    static void setStartingInputs(const BoardInputs &inputs);

    // Serves the simulated port at base; false with the reason in Spanish
    // (the English one goes to stderr) when it cannot: the board then works
    // on its own, attached to nothing. The plug and switches carry over.
    bool attach(uint16_t base, QString *whyNot);
    bool attached() const { return host_ != nullptr; }
    // The longest the board went without a sign of life while attached (board_host.h).
    int64_t longestBeatGapNs() const { return host_ ? host_->longestBeatGapNs() : 0; }
    uint16_t base() const { return base_; }

    // The pins as the board shows them: with the input pins a part drives.
    valmire::ConnectorState state() const;
    void setPlug(valmire::SimulatedPlug plug);
    // Sets the level of the input pins in mask (status-bit positions / data bits).
    void setStatusSwitches(uint8_t mask, bool high);
    void setDataSwitches(uint8_t mask, bool high);

    // The logic trace: while on, every change of the pins is recorded with
    // its time, from every program attached and from the board's own switches.
    void recordTrace(bool on);
    bool recordingTrace() const { return tracing_; }
    const logic::TraceRecorder &trace() const { return trace_; }
    logic::TraceRecorder &trace() { return trace_; }

    // The part plugged in, if the plug is one (see peripheral_catalog.h).
    const PluggedPart &part() const { return part_; }
    PluggedPart &part() { return part_; }
    // A part's own switches on the board (bit 0: the printer's paper out).
    void setPanelSwitches(uint8_t mask, bool high);

signals:
    void changed();

private:
    void startWatching();
    void stopWatching();
    void showWrites();
    const valmire::SharedPins &pins() const { return host_ ? host_->pins() : own_; }
    valmire::SharedPins &pins() { return host_ ? host_->pins() : own_; }
    static void setBits(std::atomic<uint8_t> &byte, uint8_t mask, bool high);
    void startTrace();
    void captureOwnChange();
    void startPart();
    void stopPart();

    std::unique_ptr<valmire::BoardHost> host_;
    valmire::SharedPins own_; // while serving no base
    uint16_t base_ = 0;
    // Declared after host_, so stopped before the ring it reads is unmapped.
    logic::TraceRecorder trace_;
    PluggedPart part_;
    bool tracing_ = false;
};
