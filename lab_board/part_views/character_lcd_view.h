// The 16x2 character LCD on the board: its glass with the two lines of
// characters as the controller shows them (custom characters drawn from
// their CGRAM pixels, the cursor underlined or blinking as a block), and
// under it how it is wired to the port.
#pragma once

#include "part_view.h"

#include <array>
#include <cstdint>

class QLabel;

class CharacterLcdView final : public PartView {
    Q_OBJECT
public:
    explicit CharacterLcdView(QWidget *parent);

    void showPart(const valmire::Peripheral &part, int64_t portNs) override;

private:
    // What the glass shows: only what is drawn, so a frame redraws when it changes.
    struct Look {
        bool on = false;
        std::array<std::array<int, 16>, 2> codes{}; // -1: a cell nothing drives
        std::array<std::array<uint8_t, 8>, 8> custom{};
        int cursorRow = -1;
        int cursorColumn = -1;
        bool underline = false;
        bool block = false;
        bool operator==(const Look &) const = default;
    };

    class Glass;
    Glass *glass_;
    QLabel *wiring_;
};
