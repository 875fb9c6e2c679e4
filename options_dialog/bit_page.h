// What the control and status pages of the options dialog share: a frame
// over the tab strip's client area, hidden until its tab is chosen, with a
// table of bits drawn as a rectangle divided into columns.
#pragma once

#include <QGroupBox>

#include <span>

class DrawnRectangle;
class QLabel;

class BitPage : public QGroupBox {
    Q_OBJECT
protected:
    BitPage(QWidget *parent, const QString &name, const QString &caption);

    // Plain text, so that runs of spaces line the text up with the columns.
    QLabel *addPlainLabel(const QString &name, const QString &text, const QRect &geometry);
    // Dividers "name(0)", "name(1)"... at each x (in twips), from the
    // table's top edge to its bottom edge.
    void addColumnDividers(const QString &name, const DrawnRectangle &table, std::span<const int> xs);
};
