// A label whose text wraps only at spaces, with runs of spaces taking up
// room on the line: a run that does not fit ends the line. Text laid out
// with padding spaces ("4- IRQ            3- ...") so keeps one entry a line,
// where ordinary word wrap would also break after hyphens and let the
// spaces hang past the edge.
#pragma once

#include <QLabel>
#include <QStringList>

class SpaceWrappedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The lines as drawn at the label's current width and font.
    QStringList wrappedLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
