// A part a lab wires to the port's connector, as the lab board simulates it:
// it is told every change of the output pins' levels with its time, in the
// order the programs made them, and answers with what it shows, with the
// notices a lab assistant would give (a write lost and why), and with the
// input pins it drives. One class per part, each in a file of its own; the
// catalog (peripheral_catalog.h) names which plug makes which.
//
// Times are on the port's clock (port_clock.h): each write takes at least
// the microsecond a real port's I/O cycle takes, so a part judges a program
// as it would on the lab PC's real port.
#pragma once

#include "notice_log.h"

#include <cstdint>
#include <map>
#include <string>

namespace valmire {

// Input pins a part drives, as pin-level words (bit n - 1 is pin n, 1 = high).
// What a part shows as named values, for programs that judge it rather than
// listen to it (lptlab-check): "digits" = "12.34", "line1" = "Hola mundo",
// "angle" = "90". Numbers in decimal with a point.
using PartFacts = std::map<std::string, std::string>;

struct PinDrive {
    uint32_t mask = 0;
    uint32_t levels = 0;
};

class Peripheral {
public:
    virtual ~Peripheral() = default;

    // The output pins' levels (pins 1-9, 14, 16 and 17, as pinLevelWord
    // gives them) from portNs on. Called in time order; the first call gives
    // the levels as the part is plugged in.
    virtual void pinsChanged(int64_t portNs, uint32_t levels) = 0;

    // The input pins it drives at nowNs, no earlier than the last change.
    // panel: the part's own switches on the board (bit 0: the printer's
    // paper-out switch).
    virtual PinDrive drives(int64_t nowNs, uint8_t panel) const
    {
        (void)nowNs;
        (void)panel;
        return {};
    }

    // The part's own switches on the board (bit 0: the printer's paper
    // out) from portNs on; told when they change, between the changes of
    // the pins, so that a part judges a write by them as drives() answers.
    virtual void panelChanged(int64_t portNs, uint8_t panel)
    {
        (void)portNs;
        (void)panel;
    }

    // The port time from which drives() gives the same answer until the
    // pins change again (a printer done with its byte, an LCD no longer
    // busy): programs then read the answer without asking the clock.
    // INT64_MAX while it may change (and for a part that never says).
    virtual int64_t steadyFrom() const { return INT64_MAX; }

    // The first port time after afterPortNs at which drives() may give
    // another answer, if no pin changes meanwhile (a printer's /ACK pulse
    // beginning and ending, an LCD's data becoming valid): how the logic
    // trace learns when the driven pins change between writes. INT64_MAX
    // when nothing would change (and for a part that drives nothing).
    virtual int64_t nextDriveChange(int64_t afterPortNs) const
    {
        (void)afterPortNs;
        return INT64_MAX;
    }

    // What it shows at nowNs, in Spanish, as a listener hears it: "Muestra
    // el 7", "Línea 1: «Hola»; línea 2: vacía; cursor en la columna 6".
    virtual std::string spokenState(int64_t nowNs) const = 0;

    // What it shows at nowNs as named values (see PartFacts); each part
    // documents its names in lptlab-check(1).
    virtual PartFacts facts(int64_t nowNs) const
    {
        (void)nowNs;
        return {};
    }

    // Changes the board could not see (the capture lost them) just before
    // portNs: `count` of them, or an unknown number when count is 0.
    // What the part shows from then on may not be what the real one would.
    virtual void missed(int64_t portNs, uint64_t count);

    const NoticeLog &notices() const { return notices_; }
    // For a copy kept only for what it drives (the logic trace's): no one
    // reads its notices, so parts need not spend a flood's time composing them.
    void stopNoting() { noting_ = false; }

protected:
    bool noting() const { return noting_; }
    NoticeLog notices_;

private:
    bool noting_ = true;
};

} // namespace valmire
