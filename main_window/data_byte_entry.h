// What the student typed at the write prompt, as a number.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

struct DataByteEntry {
    enum Kind {
        Empty,     // nothing typed: nothing to do
        NotNumber, // not a number, or outside the 16-bit signed range
        Number,    // value holds it
    };
    Kind kind = Empty;
    int16_t value = 0;
};

// The trimmed text as a number in `locale`, rounded to the nearest whole
// number (an exact half to the even neighbour), as a 16-bit signed value.
DataByteEntry convertDataByteEntry(const QString &text, const QLocale &locale);
