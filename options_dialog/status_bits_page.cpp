/*
 * Builds the status page: a drawn table with the signal names over bit numbers 7 down to 2, and a
 * value box that fill sets to the register's value in binary.
 */
#include "status_bits_page.h"

#include "drawn_shapes.h"
#include "twips.h"
#include "value_box.h"

#include <array>

QString BinaryText(int16_t status)
{
    QString digits;
    // Takes the low digit first and prepends it, so 13 gives 1101; the loop never runs for 0 or
    // negative values, leaving the text empty.
    for (int remaining = status; remaining >= 1; remaining /= 2)
        digits.prepend(remaining % 2 == 1 ? QLatin1Char('1') : QLatin1Char('0'));
    return digits;
}

StatusBitsPage::StatusBitsPage(QWidget *parent)
    : BitPage(parent, QStringLiteral("frameOptions(2)"), QStringLiteral("BITS puerto estado"))
{
    auto *table = new DrawnRectangle(this, QStringLiteral("Shape2"), twipsRect(300, 315, 3510, 660));
    addPlainLabel(QStringLiteral("Label5"), QStringLiteral("BUSY     /ACK      PE      SEL     /ERR     /IRQ"),
                  twipsRect(360, 360, 3360, 225));
    new DrawnLine(this, QStringLiteral("Line3"), twipsPoint(315, 540), twipsPoint(3810, 540));
    // Five dividers split the table into the six columns the bit labels fill.
    constexpr std::array<int, 5> dividers = {885, 1500, 2010, 2550, 3195};
    addColumnDividers(QStringLiteral("Line4"), *table, dividers);
    constexpr std::array<int, 6> bitLeft = {375, 975, 1545, 2085, 2670, 3285};
    // The six labels read BIT 7 down to BIT 2, one for each column.
    for (std::size_t i = 0; i < bitLeft.size(); ++i)
        addPlainLabel(QStringLiteral("Label6(%1)").arg(i), QStringLiteral("BIT %1").arg(7 - i),
                      twipsRect(bitLeft[i], 630, 450, 225));
    addPlainLabel(QStringLiteral("Label7"), QStringLiteral("contenido:"), twipsRect(315, 1110, 1065, 225));
    lblStatusByte_ = new ValueBox(this, QStringLiteral("lblStatusByte"), twipsRect(1410, 1110, 2385, 195));
    lblStatusByte_->setAccessibleName(QStringLiteral("Contenido del registro de estado"));
}

void StatusBitsPage::fill(int16_t status) { lblStatusByte_->setValue(BinaryText(status)); }
