#include "classic_fonts.h"

namespace {
const QString kSansSerif = QStringLiteral("MS Sans Serif");

void substituteOnce()
{
    // fontconfig would pick DejaVu Sans, which is much wider; Liberation Sans
    // has the metrics the layout was drawn for.
    static const bool done = [] {
        QFont::insertSubstitution(kSansSerif, QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)done;
}
} // namespace

QFont sansSerifFont(double pointSize)
{
    substituteOnce();
    QFont font(kSansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont serifFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
