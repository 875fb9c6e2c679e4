/*
 * Bit pages share a fixed place over the tab area and stay hidden until shown. Their column
 * dividers are vertical lines drawn over a table's extent.
 */
#include "bit_page.h"

#include "controls.h"
#include "drawn_shapes.h"
#include "twips.h"

#include <QLabel>

BitPage::BitPage(QWidget *parent, const QString &name, const QString &caption) : QGroupBox(caption, parent)
{
    setObjectName(name);
    setGeometry(twipsRect(360, 480, 4290, 2175));
    hide(); // until its tab is chosen
}

QLabel *BitPage::addPlainLabel(const QString &name, const QString &text, const QRect &geometry)
{
    QLabel *label = makeLabel(this, name, text, geometry);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void BitPage::addColumnDividers(const QString &name, const DrawnRectangle &table, std::span<const int> xs)
{
    const QRect bounds = table.bounds();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Only x is converted from twips; top and height come from the table's bounds as they are.
        const int x = twips(xs[i]);
        new DrawnLine(this, QStringLiteral("%1(%2)").arg(name).arg(i), QPoint(x, bounds.top()),
                      QPoint(x, bounds.top() + bounds.height()));
    }
}
