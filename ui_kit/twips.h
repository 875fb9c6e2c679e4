// Window geometry is designed in twips (1/1440 inch); at 96 DPI a logical
// pixel is 15 twips. This is the one place that converts.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves away from zero (-30 twips is -2 px, 225 is 15).
inline int twips(int value)
{
    return static_cast<int>(std::lround(static_cast<double>(value) / kTwipsPerPixel));
}

inline QPoint twipsPoint(int left, int top) { return {twips(left), twips(top)}; }
inline QSize twipsSize(int width, int height) { return {twips(width), twips(height)}; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsPoint(left, top), twipsSize(width, height)};
}
