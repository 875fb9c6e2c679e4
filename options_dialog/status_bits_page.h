// The options dialog's status page: the status register's value in binary
// under the signal names of its bits, as read when the dialog opened.
#pragma once

#include "bit_page.h"

#include <QString>

#include <cstdint>

class ValueBox;

// The value in binary, most significant digit first, no leading zeros and no
// padding; empty for 0 and for negative values.
QString BinaryText(int16_t status);

class StatusBitsPage : public BitPage {
    Q_OBJECT
public:
    explicit StatusBitsPage(QWidget *parent);

    void fill(int16_t status);

private:
    ValueBox *lblStatusByte_ = nullptr;
};
