/*
 * Computes a register's address from a base with 16-bit wraparound, and formats values as
 * upper-case hex.
 */
#include "register_addresses.h"

int16_t registerAddress(int16_t base, int offset)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(base) + offset));
}

QString HexText(int16_t value)
{
    return QString::number(static_cast<uint16_t>(value), 16).toUpper();
}
