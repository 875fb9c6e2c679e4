// The options dialog's control page: control register bits 0 to 5 as six
// disabled check boxes under a row of bit numbers, as read when the dialog
// opened.
#pragma once

#include "bit_page.h"

#include <array>
#include <cstdint>

class QCheckBox;

class ControlBitsPage : public BitPage {
    Q_OBJECT
public:
    explicit ControlBitsPage(QWidget *parent);

    // Walks the value from bit 0 and stops after bit 5 or as soon as nothing
    // is left: boxes it does not reach keep their state (clear on a new page).
    void fill(int16_t control);

private:
    std::array<QCheckBox *, 6> chkcntrl_{};
};
